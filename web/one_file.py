"""obrobka.html: the whole page in one file that opens from a folder.

    one_file.py WEB_DIR TEMPLATE LIMIT_BYTES

Made from the page's own files in WEB_DIR: its index.html with the
program's script (obrobka.js) and the app's (app.js) inline, the icon as a
data address, and the WebAssembly, theory.txt and Welcome.bmp compressed
(raw deflate, unpacked by the browser) and in base64 inside the loader's
files script (TEMPLATE, web/one_file.js). A page opened from a folder can
fetch nothing beside it, so nothing is left to fetch: the preloads and the
manifest go. The file is written whole under a hidden name and renamed;
larger than LIMIT_BYTES, it is not written and the build fails.
"""

import base64
import json
import os
import re
import sys
import zlib

PACKED = ("obrobka.wasm", "theory.txt", "Welcome.bmp")
ICON = "icon-192.png"


def fail(message):
    sys.exit("one_file.py: " + message)


def read(folder, name, mode="rb"):
    with open(os.path.join(folder, name), mode) as f:
        return f.read()


def inline_script(source, name):
    # Inside <script>, only "</script" (in any case) or "<!--" would end or
    # bend the element.
    if re.search(r"</script|<!--", source, re.IGNORECASE):
        fail("%s holds </script or <!--, which cannot stand inside a page's script" % name)
    return "<script>\n" + source.rstrip("\n") + "\n</script>\n"


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return packer.compress(data) + packer.flush()


def build(web_dir, template, limit):
    page = read(web_dir, "index.html", "r")

    def replace(pattern, replacement, what):
        nonlocal page
        page, count = re.subn(pattern, replacement, page, flags=re.DOTALL)
        if count == 0:
            fail("index.html has no %s" % what)

    replace(r'<link rel="preload"[^>]*>\n', "", "preloads")
    replace(r'<!-- What the program asks for as it starts.*?-->\n', "", "preloads' comment")
    replace(r'<link rel="manifest"[^>]*>\n', "", "manifest link")
    icon = "data:image/png;base64," + base64.b64encode(read(web_dir, ICON)).decode("ascii")
    replace(r'<link rel="icon" href="%s"' % re.escape(ICON), '<link rel="icon" href="%s"' % icon, "icon link")

    files = {name: base64.b64encode(deflated(read(web_dir, name))).decode("ascii") for name in PACKED}
    with open(template) as f:
        loader_files = f.read()
    if "{/* the files */}" not in loader_files:
        fail("%s has no place for the files" % template)
    loader_files = loader_files.replace("{/* the files */}", json.dumps(files, indent=0))
    start = page.find('<script id="loader">')
    end = page.find("</script>\n", start)
    if start < 0 or end < 0:
        fail("index.html has no loader script")
    end += len("</script>\n")
    page = (page[:start] + inline_script(loader_files, template) + page[start:end]
            + inline_script(read(web_dir, "app.js", "r"), "app.js")
            + inline_script(read(web_dir, "obrobka.js", "r"), "obrobka.js") + page[end:])

    data = page.encode("utf-8")
    if len(data) > limit:
        fail("obrobka.html would be %d bytes, over its limit of %d" % (len(data), limit))
    target = os.path.join(web_dir, "obrobka.html")
    hidden = os.path.join(web_dir, ".obrobka.html.partial")
    with open(hidden, "wb") as f:
        f.write(data)
    os.replace(hidden, target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build(sys.argv[1], sys.argv[2], int(sys.argv[3]))
