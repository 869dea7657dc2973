"""Passes from outside the page and given away from it, with real keys and
clicks in each of Debian's three engines: links that open the page with a
pass, "Share this pass" and "Save data", and obrobka.html, the page in one
file, opened from a folder.

    outside_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM ENGINE
    outside_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM shared

With an ENGINE (chromium, firefox, webkit): in that engine, the page served
as a real host serves it (tests/web/host_server.py), a link of each form
gives the exact results screen and, after c, the exact report; each bad
link types nothing and says why; Share makes the link that opens the same
pass, compact above 2,000 characters and refused above 64 KiB; Save data's
CSV gives the desktop's --report the same report; then obrobka.html, alone
in a folder, opened by its file:// address: a pass and its download exact,
the reports kept where the browser keeps them for such a page or said to
last this visit only, a link there too; and index.html opened from a folder
says that it must be served. With "shared", the three engines at once: a
link that Share makes in each engine opens the same results screen in the
other two, and its copy gives the same report, byte for byte but the date.
Each step prints a line; the first failure ends the run with status 1.
"""

import base64
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import browser_test  # noqa: E402
import engines_test  # noqa: E402
import host_server  # noqa: E402
from browser_test import Failure, check  # noqa: E402

HOST = engines_test.HOST
ENGINES = engines_test.ENGINES

# The README's pass, and the typed one whose decimals print otherwise in
# double: their links, readable as a person types them.
README_LINK = "x=1;2;3;4&y=2;4;5;5"
README_REPORT = browser_test.report_body(browser_test.PASTED_PAIRS, browser_test.PASTED_RESULTS)
TYPED_LINK = "x=1012.4;1126.3;1049.1&y=-66.32;3.13;-36.59"
TYPED_REPORT = browser_test.report_body(browser_test.TYPED_PAIRS, browser_test.TYPED_RESULTS)

# A page's message after a link it cannot open.
REFUSED = "The link is not opened: "


def compact(readable):
    """The compact form of a readable one, as the page makes it: raw
    deflate, base64url without padding."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(readable.encode("utf-8")) + packer.flush()
    return base64.urlsafe_b64encode(packed).decode("ascii").rstrip("=")


def random_pass(count, seed):
    """count pairs of decimals with three places: their texts and values."""
    rng = random.Random(seed)
    xs = ["%.3f" % rng.uniform(-500, 500) for _ in range(count)]
    ys = ["%.3f" % (float(x) / 3 + rng.uniform(-50, 50)) for x in xs]
    return xs, ys


def readable_of(xs, ys):
    return "x=" + ";".join(xs) + "&y=" + ";".join(ys)


def desktop_bodies(program, name, data):
    """The report bodies the desktop's obrobka --report appends for a data
    file of these bytes."""
    with tempfile.TemporaryDirectory(prefix="obrobka-desktop-") as folder:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        subprocess.run([program, "--report", name], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
        with open(os.path.join(folder, "Obrob.txt"), "rb") as f:
            return browser_test.split_reports(f.read())


def table_of(xs, ys):
    return "".join("%s %s\n" % pair for pair in zip(xs, ys)).encode("ascii")


class Page(engines_test.Page):
    def open_link(self, address, what, screen=None):
        """Opens an address in a fresh document and waits for the screen it
        must come to without a key: a golden's name, a canvas, or (None) the
        results of whatever pass, where Share can be pressed. The canvas."""
        self.tab.activate()
        self.tab.navigate("about:blank")
        self.tab.navigate(address)
        self.wait_until("document.body.classList.contains('running')", "the page's start (%s)" % what, timeout=30)
        if screen is None:
            self.wait_until("!document.getElementById('share-pass').disabled", "the results (%s)" % what,
                            timeout=30)
            return self.canvas()
        expected = self.golden(screen) if isinstance(screen, str) else screen
        deadline = time.monotonic() + 30
        while True:
            shown = self.canvas()
            rows = self.differing_rows(shown, expected)
            if not rows:
                return shown
            if time.monotonic() > deadline:
                raise Failure("%s: not the screen expected, %d rows differ from row %d; the page says %r"
                              % (what, len(rows), rows[0], self.message()))
            time.sleep(0.05)

    def type_pass(self, lines):
        """p at the menu, the lines typed: the results' canvas."""
        self.tab.key("p")
        self.tab.type("".join(line + "\n" for line in lines))
        self.wait_until("!document.getElementById('share-pass').disabled", "the typed pass's results")
        return self.canvas()

    def copy_at_results(self):
        """c at the results screen, and the notice taken away by a key."""
        results = self.canvas()
        self.tab.key("c")
        self.wait_for_copy_notice()
        self.tab.key(" ")
        deadline = time.monotonic() + 10
        while self.differing_rows(self.canvas(), results):
            check(time.monotonic() < deadline, "a key did not bring the results back after the copy")
            time.sleep(0.05)

    def reports(self):
        data = self.download()
        return [] if data is None else browser_test.split_reports(data)

    def shareable(self):
        return self.tab.evaluate("!document.getElementById('share-pass').disabled")

    def share(self):
        """Clicks "Share this pass": what the page said of it, and the link
        it shows (None when it shows none)."""
        self.tab.evaluate("document.getElementById('message').textContent = ''")
        self.click("share-pass")
        self.wait_until("document.getElementById('message').textContent !== ''", "Share's word", timeout=20)
        hidden, link = self.tab.evaluate("[document.getElementById('share-link').hidden,"
                                         " document.getElementById('share-link').value]")
        return self.message(), (None if hidden else link)

    def shared_link(self):
        said, link = self.share()
        check(said in SHARED_SAID, "Share said %r" % said)
        check(link, "Share shows no link")
        return link


# What obrobka.html says where the browser keeps nothing for it.
VISIT_ONLY = ("This browser keeps no files for a page opened from a folder, so the reports stay only until the "
              "page is closed: Download Obrob.txt saves them.")

# What Share says of a link it made: copied, or left for the user to copy
# where the browser does not let the page write the clipboard.
SHARED_SAID = ("The link to this pass is copied: paste it where you share it.",
               "The browser does not let the page copy the link: copy it from the field below.")


def links_in(engine, web_dir, goldens, desktop, step):
    """The links, Share and Save data in one engine, the page served."""
    server = host_server.Server(web_dir, **HOST)
    browser = ENGINES[engine]()
    try:
        page = Page(browser, browser.tab, server.url, goldens, {})
        url = server.url

        step("a pass typed by keys, refused replies and all: Share can be pressed at its results only, and makes "
             "the readable link with its elements as typed")
        page.open()
        page.to_menu()
        check(not page.shareable(), "Share this pass can be pressed at the menu")
        typed = page.type_pass(browser_test.TYPED_LINES)
        check(page.shared_link() == url + "#" + TYPED_LINK, "Share made another link")
        page.tab.key("Escape")
        page.wait_for_screen("main_menu.png")
        check(not page.shareable(), "Share this pass can be pressed once the results are left")

        step("a readable link opens the README's pass: the results screen pixel for pixel, no Obrob.txt until "
             "c, then the worked-out report, the desktop's")
        check(browser_test.desktop_report(desktop, browser_test.PASTED_PAIRS) == [README_REPORT],
              "the desktop's report of the README's pass differs")
        page.open_link(url + "#" + README_LINK, "the readable link", "results_screen.png")
        check(page.reports() == [], "a report was kept before c")
        page.open_link(url + "#" + README_LINK, "the readable link again", "results_screen.png")
        page.copy_at_results()
        check(page.reports() == [README_REPORT], "Obrob.txt after the link's c is not its report")

        step("its compact form, and the typed pass's link with blanks (%20) as a person may type it: the same "
             "screens as typed, the same reports")
        page.open_link(url + "#z=" + compact(README_LINK), "the compact link", "results_screen.png")
        page.copy_at_results()
        spaced = TYPED_LINK.replace(";", "; ").replace("&", " & ").replace(" ", "%20")
        page.open_link(url + "#" + spaced, "the readable link with blanks", typed)
        page.copy_at_results()
        check(page.reports() == [README_REPORT, README_REPORT, TYPED_REPORT],
              "Obrob.txt after the compact and the spaced links: %r" % page.reports())
        stored = page.download()

        step("bad links type nothing: the menu, the reason in the page's message, Obrob.txt as it was")
        many = ";".join(["1"] * 32768)
        cut = compact(readable_of(*random_pass(300, 5)))
        bad = [
            ("x=1;2;abc&y=1;2;3", 'x[3] "abc" is not a number'),
            ("x=1,5;2&y=3;4", 'x[1] "1,5" is not a number: a link writes its numbers with a decimal point, '
                              "and semicolons between them"),
            ("x=1;2;3&y=4;5", "x holds 3 elements and y 2: a pass pairs them one to one"),
            ("z=" + compact("x=%s&y=%s" % (many, many)),
             "x holds more than 32767 elements: a pass takes at most 32767 pairs"),
            ("z=" + cut[:len(cut) // 8 * 4], "its compact form does not unpack: it has been cut short or changed"),
            ("z=" + base64.urlsafe_b64encode(bytes(range(7, 250, 3))).decode().rstrip("="),
             "its compact form does not unpack: it has been cut short or changed"),
            ("z=ab$cd", "its compact form is not base64url text"),
            ("x=1%ZZ&y=2", "its address holds a % that is not followed by two hexadecimal digits"),
            ("top", 'it holds "top", which is neither x= nor y='),
        ]
        for fragment, reason in bad:
            page.open_link(url + "#" + fragment, "#" + fragment[:40], "main_menu.png")
            check(page.message() == REFUSED + reason, "#%s: the page says %r" % (fragment[:40], page.message()))
        check(page.download() == stored, "a bad link changed Obrob.txt")

        step("a pass whose readable link is over 2,000 characters: Share makes the compact form, which opens "
             "the same results with the desktop's report; Save data's CSV gives the same report")
        xs, ys = random_pass(400, 7)
        check(len(url) + 1 + len(readable_of(xs, ys)) > 2000, "the long pass is not long")
        long_results = page.open_link(url + "#" + readable_of(xs, ys), "the long readable link")
        link = page.shared_link()
        check(link.startswith(url + "#z=") and len(link) < len(url) + len(readable_of(xs, ys)),
              "Share of the long pass made %r" % link[:80])
        page.open_link(link, "the compact link Share made", long_results)
        page.copy_at_results()
        desktop_long = desktop_bodies(desktop, "long.txt", table_of(xs, ys))
        check(page.reports()[-1:] == desktop_long, "the compact link's report is not the desktop's")
        csv = page.take_download("save-data", r"obrobka-\d{8}-\d{6}\.csv")
        check(csv.startswith(b"x,y\r\n") and csv.count(b"\r\n") == 401, "Save data gave %r" % csv[:40])
        check(desktop_bodies(desktop, "saved.csv", csv) == desktop_long, "the saved CSV's report differs")

        step("a pass whose compact link would be over 64 KiB: Share says it is too large, and shows no link")
        page.open_link(url + "#z=" + compact(readable_of(*random_pass(12000, 11))), "a compact link of 12000 pairs")
        said, link = page.share()
        check(link is None and re.fullmatch(r"This pass is too large for a link \(\d+ KiB; a link holds at most "
                                            r"64 KiB\): Save data gives it as a file\.", said),
              "Share of 12000 pairs said %r, link %r" % (said, link and link[:80]))
    finally:
        browser.close()
        server.close()


def one_file_in(engine, web_dir, goldens, step):
    """obrobka.html alone in a folder, opened by its file:// address."""
    folder = tempfile.mkdtemp(prefix="obrobka-one-file-")
    browser = None
    try:
        shutil.copy(os.path.join(web_dir, "obrobka.html"), folder)
        # The same file in a browser that keeps nothing for it: the storage
        # refused before any of its scripts runs.
        with open(os.path.join(web_dir, "obrobka.html"), "rb") as f:
            refusing = host_server.inject_script(f.read(), engines_test.REFUSE_STORAGE)
        with open(os.path.join(folder, "refused.html"), "wb") as f:
            f.write(refusing)
        hosted = os.path.join(folder, "hosted")
        os.mkdir(hosted)
        shutil.copy(os.path.join(web_dir, "index.html"), hosted)
        size = os.path.getsize(os.path.join(folder, "obrobka.html"))
        address = "file://" + os.path.join(folder, "obrobka.html")

        step("obrobka.html (%d KiB, at most 500) alone in a folder, from file://: the welcome picture, the menu, "
             "the picture filling a window of 1024x768, a typed pass copied and Obrob.txt downloaded exact"
             % (size // 1024))
        check(size <= 500 * 1024, "obrobka.html is %d bytes" % size)
        browser = ENGINES[engine]()
        page = Page(browser, browser.tab, address, goldens, {})
        page.open()
        page.to_menu()
        page.fits(1024, 768)
        page.no_results_file("before a copy")
        page.copy("".join(line + "\n" for line in browser_test.TYPED_LINES))
        check(page.reports() == [TYPED_REPORT], "Obrob.txt of obrobka.html is not the pass's report")

        kept = not page.tab.evaluate("document.body.classList.contains('no-storage')")
        step("the reports %s" % ("kept by the browser for the page: there after a reload" if kept else
                                 "not kept by this browser for a page from a folder: said, gone at a reload"))
        if not kept:
            check(page.message() == VISIT_ONLY, "the page says %r of its storage" % page.message())
        page.reload()
        page.to_menu()
        check(page.reports() == ([TYPED_REPORT] if kept else []), "after a reload: %r" % page.reports())

        step("where the browser keeps nothing for it, obrobka.html says so, copies for this visit and Download "
             "gives the visit's reports; a reload starts with none")
        other = Page(browser, browser.tab, "file://" + os.path.join(folder, "refused.html"), goldens, {})
        other.open()
        other.to_menu()
        check(other.message() == VISIT_ONLY, "the page says %r of its refused storage" % other.message())
        other.copy("".join(line + "\n" for line in browser_test.TYPED_LINES))
        other.copy("".join(line + "\n" for line in browser_test.TYPED_LINES))
        check(other.message() == VISIT_ONLY, "after the copies the page says %r" % other.message())
        check(other.reports() == [TYPED_REPORT, TYPED_REPORT], "this visit's Obrob.txt: %r" % other.reports())
        other.reload()
        other.to_menu()
        other.no_results_file("at a new visit where nothing is kept")

        step("a link to obrobka.html opens its pass there too")
        page.open_link(address + "#" + README_LINK, "obrobka.html's link", "results_screen.png")
        page.copy_at_results()
        check(page.reports()[-1:] == [README_REPORT], "the link's report in obrobka.html")

        step("index.html opened from a folder says, in one sentence, that it must be served and that "
             "obrobka.html opens from a folder")
        page.tab.navigate("file://" + os.path.join(hosted, "index.html"))
        check(page.message() == "This page starts only when a web server serves it; obrobka.html, beside it, "
                                "opens from a folder.", "index.html from a folder says %r" % page.message())
        check(page.tab.evaluate("document.body.classList.contains('not-served') && "
                                "!document.body.classList.contains('running')"), "index.html started anyway")
    finally:
        if browser is not None:
            browser.close()
        shutil.rmtree(folder, ignore_errors=True)


def shared(web_dir, goldens, desktop, step):
    """Links Share makes in each engine, opened in the other two."""
    server = host_server.Server(web_dir, **HOST)
    browsers = {}
    try:
        for engine in ("chromium", "firefox", "webkit"):
            browsers[engine] = ENGINES[engine]()
        pages = {engine: Page(browser, browser.tab, server.url, goldens, {}) for engine, browser in browsers.items()}
        url = server.url

        step("chromium: a pass typed by keys, its link by Share; opened in firefox and webkit: the same results "
             "screen, and after c the same report")
        maker = pages["chromium"]
        maker.open()
        maker.to_menu()
        typed = maker.type_pass(browser_test.TYPED_LINES)
        link = maker.shared_link()
        for engine in ("firefox", "webkit"):
            pages[engine].open_link(link, "%s's link in %s" % ("chromium", engine), typed)
            pages[engine].copy_at_results()
            check(pages[engine].reports()[-1:] == [TYPED_REPORT], "the report of chromium's link in " + engine)

        for number, making in enumerate(("firefox", "webkit", "chromium")):
            step("%s: the compact link of a long pass by Share; opened in the other two: the same results screen, "
                 "and after c the desktop's report" % making)
            xs, ys = random_pass(300, 20 + number)
            results = pages[making].open_link(url + "#" + readable_of(xs, ys), "the long pass in " + making)
            link = pages[making].shared_link()
            check(link.startswith(url + "#z="), "%s's Share made %r" % (making, link[:80]))
            expected = desktop_bodies(desktop, "long.txt", table_of(xs, ys))
            for engine in pages:
                if engine == making:
                    continue
                pages[engine].open_link(link, "%s's link in %s" % (making, engine), results)
                pages[engine].copy_at_results()
                check(pages[engine].reports()[-1:] == expected,
                      "the report of %s's link in %s is not the desktop's" % (making, engine))
    finally:
        for browser in browsers.values():
            browser.close()
        server.close()


def run(web_dir, goldens, desktop, mode):
    if mode != "shared" and mode not in ENGINES:
        sys.exit("outside_test: no engine %r (%s, or shared)" % (mode, ", ".join(ENGINES)))
    desktop = os.path.abspath(desktop)
    steps = []

    def step(name):
        steps.append(name)
        print("%s: %s" % (mode, name), flush=True)

    try:
        if mode == "shared":
            shared(web_dir, goldens, desktop, step)
        else:
            links_in(mode, web_dir, goldens, desktop, step)
            one_file_in(mode, web_dir, goldens, step)
    except (Failure,) + engines_test.DRIVER_ERRORS as failure:
        print("%s: FAILED in \"%s\": %s" % (mode, steps[-1] if steps else "the start", failure), flush=True)
        traceback.print_exc()
        return 1
    left = [pid for leader in bidi.started for pid in bidi.group_left(leader)]
    if left:
        print("%s: FAILED: processes of the browsers left running after the run: %s" % (mode, left))
        return 1
    print("%s: all %d steps passed" % (mode, len(steps)))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(run(*sys.argv[1:]))
