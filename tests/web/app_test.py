"""The page as an app, in Debian's headless chromium through the DevTools
protocol: offline after one visit, a new build taken at the next visit with
the network, installable, and data files opened or dropped on the page.

    app_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM

WEB_DIR is the folder `make web` lays out, served by tests/web/host_server.py
as a real host serves it; GOLDEN_DIR holds the desktop's reviewed screens;
DESKTOP_PROGRAM is the desktop build, whose `--report` gives the desktop's
report of the same data file and whose refusal of a bad one is the page's
status line. Each step prints a line; the first failure ends the run with
status 1.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402
import host_server  # noqa: E402
import png  # noqa: E402
from browser_test import Failure, check  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOST = dict(latency_ms=20, gzip=True)
OFFLINE = dict(offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
ONLINE = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
NEW_BUILD_MARK = b"<!-- a later build -->"

TYPED = ("".join(line + "\n" for line in browser_test.TYPED_LINES),
         browser_test.report_body(browser_test.TYPED_PAIRS, browser_test.TYPED_RESULTS))

# Data files that give a pass, as a spreadsheet exports them: the README's
# pass (whose results screen is a golden) with a byte-order mark, a header,
# decimal commas beside semicolons and CR LF; and 30 pairs, two pages of
# prompts, beside tabs.
GOOD_FILES = [
    ("readme.csv", b"\xef\xbb\xbfx;y\r\n1,0;2\r\n2;4,0\r\n3;5\r\n4;5\r\n", "results_screen.png"),
    ("thirty.tsv", "".join("%d,%d\t%s\n" % (i, i % 7, -i * i / 8) for i in range(1, 31)).encode(), None),
]

# Data files the reader refuses: each changes nothing at the count prompt,
# and the page's status line says what the desktop's --report says of it.
BAD_FILES = [
    ("one-number.csv", b"1,2\n3\n"),
    ("three-numbers.txt", b"1 2\n3 4\n5 6 7\n"),
    ("a-word.csv", b"x,y\n1,2\nten,4\n"),
    ("empty.txt", b""),
    ("too-large.txt", b"1 2\n" * ((16 << 20) // 4 + 1)),
]

MENU_REFUSAL = "a data file is taken only at the count prompt of data entry"
TYPING_REFUSAL = "the count prompt holds a reply being typed"


def palette_colour(number):
    """A colour of the program's palette as #rrggbb."""
    with open(os.path.join(SOURCE, "src", "screen", "palette.h")) as f:
        colours = re.findall(r"0x([0-9A-Fa-f]{6})", f.read())
    check(len(colours) >= 16, "the palette was not found in palette.h")
    return "#" + colours[number].lower()


def worker_files(folder):
    """The files the build's service worker keeps, and its version."""
    with open(os.path.join(folder, "service-worker.js")) as f:
        text = f.read()
    version = re.search(r"^var version = '([0-9a-f]+)';$", text, re.MULTILINE)
    files = re.search(r"^var files = (\[.*\]);$", text, re.MULTILINE)
    check(version and files, "the service worker names no version or files")
    return json.loads(files.group(1).replace("'", '"')), version.group(1)


def later_build(web_dir, folder):
    """The build with a changed index.html, its service worker written anew
    by the build's own step."""
    shutil.copytree(web_dir, folder)
    index = os.path.join(folder, "index.html")
    with open(index, "rb") as f:
        html = f.read()
    with open(index, "wb") as f:
        f.write(html.replace(b"<head>", b"<head>" + NEW_BUILD_MARK, 1))
    files, _ = worker_files(web_dir)
    subprocess.run(["cmake", "-DWEB_DIR=" + folder, "-DTEMPLATE=" + os.path.join(SOURCE, "web", "service-worker.js.in"),
                    "-DFILES=" + ";".join(files), "-P", os.path.join(SOURCE, "web", "offline.cmake")], check=True)
    return folder


def desktop(program, folder, name, data):
    """The desktop's --report of a data file: the reports in Obrob.txt, and
    what it says on standard error."""
    with tempfile.TemporaryDirectory(prefix="obrobka-desktop-") as work:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
        done = subprocess.run([program, "--report", name], cwd=work, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE,
                              env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
        results = os.path.join(work, "Obrob.txt")
        reports = []
        if os.path.exists(results):
            with open(results, "rb") as f:
                reports = browser_test.split_reports(f.read())
        return reports, done.stderr.decode().strip()


class App(browser_test.Page):
    def __init__(self, browser, url, goldens):
        super().__init__(browser, url, goldens)
        self.workers = []

    def reload(self):
        """A reload as the user's: through the service worker."""
        self.session.events = [e for e in self.session.events if e["method"] != "Page.loadEventFired"]
        self.session.call("Page.reload")
        self.session.wait_event("Page.loadEventFired")
        self.wait_for_screen("welcome.png")

    def controlled(self, version):
        """Waits until the page is served by the worker of that version and
        its cache alone is left: the caches then, each with the addresses it
        holds. (Nothing is asked of a worker until none is installing or
        waiting: a worker busy with events is not replaced.)"""
        deadline = time.monotonic() + 20
        while True:
            state = self.session.evaluate("""Promise.all([navigator.serviceWorker.getRegistration(),
                caches.keys().then((names) => Promise.all(names.map((name) =>
                    caches.open(name).then((c) => c.keys()).then((r) => [name, r.map((q) => q.url)])))),
            ]).then(([r, caches]) => ({
                workers: r ? ['installing', 'waiting', 'active'].map((k) => k + ' ' + (r[k] ? r[k].state : 'none')) : [],
                settled: !!r && !r.installing && !r.waiting && !!r.active && r.active.state === 'activated'
                         && navigator.serviceWorker.controller !== null,
                caches,
            }))""", await_promise=True)
            # Once active, the worker drops the caches before it.
            if state["settled"] and [name.split(" ")[-1] for name, _ in state["caches"]] == [version]:
                break
            if time.monotonic() > deadline:
                raise Failure("no worker of its own serves the page, with the caches %s; the workers: %s"
                              % ([name for name, _ in state["caches"]], state["workers"]))
            time.sleep(0.05)
        asked = self.session.evaluate("""new Promise((resolve) => {
            navigator.serviceWorker.addEventListener('message', (e) => resolve(e.data.obrobkaVersion), {once: true});
            navigator.serviceWorker.controller.postMessage('version');
        })""", await_promise=True)
        check(asked == version, "the page is served by the worker of %s, not of %s" % (asked, version))
        return state["caches"]

    def network(self, conditions):
        """The network of the page and of its service workers."""
        self.close()
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.browser.port))
        workers = [t for t in targets if t["type"] == "service_worker"]
        check(workers, "no service worker")
        self.workers = [cdp.Session(worker["webSocketDebuggerUrl"]) for worker in workers]
        for session in [self.session] + self.workers:
            if session is not self.session:
                session.call("Network.enable")
            session.call("Network.emulateNetworkConditions", **conditions)

    def close(self):
        for worker in self.workers:
            worker.close()
        self.workers = []

    def beeps(self):
        return self.session.evaluate("window.beeps || 0")

    def count_beeps(self):
        self.session.evaluate("""(() => {
            if (window.beepsCounted) return;
            window.beepsCounted = true;
            window.beeps = 0;
            const source = AudioContext.prototype.createBufferSource;
            AudioContext.prototype.createBufferSource = function() {
                window.beeps++;
                return source.apply(this, arguments);
            };
        })()""")

    def open_data(self, path):
        """A file chosen in "Open data file…", as the file chooser sets it."""
        input_object = self.session.call("Runtime.evaluate", expression="document.getElementById('open-data')")
        self.session.call("DOM.setFileInputFiles", files=[path], objectId=input_object["result"]["objectId"])

    def choose_data(self, path):
        """A click on "Open data file…", and the file chosen in the chooser
        it opens."""
        self.session.call("Page.setInterceptFileChooserDialog", enabled=True)
        try:
            self.click("open-data-file")
            chooser = self.session.wait_event("Page.fileChooserOpened", timeout=10)
            check(chooser["mode"] == "selectSingle", "the chooser takes %s" % chooser["mode"])
            self.session.call("DOM.setFileInputFiles", files=[path], backendNodeId=chooser["backendNodeId"])
        finally:
            self.session.call("Page.setInterceptFileChooserDialog", enabled=False)

    def drop_data(self, path):
        """A file dragged from the desktop and dropped on the picture."""
        box = self.session.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        data = dict(items=[], files=[path], dragOperationsMask=1)
        for kind in ("dragEnter", "dragOver", "drop"):
            self.session.call("Input.dispatchDragEvent", type=kind, x=box[0], y=box[1], data=data)

    def graphics(self):
        """Whether the program shows a graphics screen (its picture 480 rows
        high; a text screen's is 400)."""
        return self.session.evaluate("""(() => {
            const size = Module._obrobka_web_room(8);
            Module._obrobka_web_picture(size);
            return HEAP32[(size >> 2) + 1] === 480;
        })()""")

    def count_prompt(self):
        """p at the menu, and the count prompt waiting for its reply: its
        picture."""
        self.session.key("p")
        deadline = time.monotonic() + 10
        while self.graphics() or not self.session.evaluate("obrobkaPage.waitingForKey"):
            check(time.monotonic() < deadline, "no count prompt")
            time.sleep(0.02)
        return self.canvas()

    def same_text_screen(self, shown, before):
        """Whether a text screen is as it was, but for the blinking cursor
        (a few rows of one cell)."""
        rows = self.differing_rows(shown, before)
        return not rows or rows[-1] - rows[0] < 4


def run(web_dir, goldens, program):
    program = os.path.abspath(program)
    steps = []

    def step(name):
        steps.append(name)
        print("app: " + name, flush=True)

    scratch = tempfile.mkdtemp(prefix="obrobka-app-")
    served = os.path.join(scratch, "first")
    shutil.copytree(web_dir, served)
    server = host_server.Server(served, **HOST)
    app = None
    try:
        with cdp.Browser() as browser:
            app = App(browser, server.url, goldens)
            session = app.session
            files, version = worker_files(web_dir)

            step("one visit: the service worker keeps every file of the build, under its version")
            # (obrobka.html is the folder's page in one file, for use without
            # a server: the page served never asks for it.)
            laid_out = sorted(name for name in os.listdir(web_dir)
                              if name not in ("service-worker.js", "obrobka.html"))
            check(sorted(files) == laid_out, "the worker keeps %s of the build's %s" % (sorted(files), laid_out))
            app.open()
            caches = app.controlled(version)
            check(len(caches) == 1 and caches[0][0].endswith(" " + version)
                  and sorted(url[len(server.url):] for url in caches[0][1]) == laid_out,
                  "the cache is not the build's files: %s" % caches)
            check("new version" not in app.message(), "a first visit is said to be a new version")
            sent = [path for path, status, _, _ in server.served if status == 200]
            check(len(sent) == len(set(sent)), "a file was sent twice at the first visit: %s" % sent)

            step("the network gone, a reload: the welcome picture, a typed pass, its copy and the download")
            app.network(OFFLINE)
            asked = len(server.asked)
            app.reload()
            check(session.evaluate("navigator.onLine") is False, "the browser is not offline")
            app.to_menu()
            app.copy_pass(lambda: session.type(TYPED[0]))
            kept = app.download("download-results", r"Obrob\.txt")
            check(browser_test.split_reports(kept) == [TYPED[1]], "the report made offline is not exact: %r" % kept)
            # (But for the browser's own look for a new worker, which no
            # page's or worker's network conditions cover; offline it fails,
            # and the worker stays.)
            asked = [path for path in server.asked[asked:] if path != server.prefix + "service-worker.js"]
            check(asked == [], "the host was asked for %s offline" % asked)

            step("a new build on the host: in use at the next visit with the network, said once, the reports kept")
            newer = later_build(web_dir, os.path.join(scratch, "later"))
            _, new_version = worker_files(newer)
            check(new_version != version, "a changed index.html made no new version")
            server.set_folder(newer)
            app.network(ONLINE)
            app.open()
            check(session.evaluate("document.documentElement.outerHTML.includes(%r)" % NEW_BUILD_MARK.decode()),
                  "the visit with the network shows the old build")
            caches = app.controlled(new_version)
            check([name for name, _ in caches] == [caches[0][0]] and caches[0][0].endswith(" " + new_version),
                  "the old build's cache is left, or the new one is missing: %s" % [name for name, _ in caches])
            app.wait_until("document.getElementById('message').textContent.includes('A new version of obrobka is in use')",
                           "the page saying that a new version is in use")
            app.to_menu()
            check(app.download("download-results", r"Obrob\.txt") == kept, "the update changed the stored reports")
            app.reload()
            check("new version" not in app.message(), "the new version is said again")
            app.network(OFFLINE)
            app.reload()
            check(session.evaluate("document.documentElement.outerHTML.includes(%r)" % NEW_BUILD_MARK.decode()),
                  "offline, the old build came back")
            app.network(ONLINE)

            step("installable: the manifest with its name, icons and colours, and no installability errors")
            manifest = session.call("Page.getAppManifest")
            check(manifest["url"] == server.url + "manifest.webmanifest" and manifest["errors"] == [],
                  "the manifest: %s, errors %s" % (manifest["url"], manifest["errors"]))
            data = json.loads(manifest["data"])
            check(data["short_name"] == "obrobka" and data["name"].startswith("obrobka")
                  and data["display"] == "standalone", "the manifest's names or display: %s" % data)
            check(data["description"] and data["translations"]["uk"]["description"],
                  "no English or Ukrainian description")
            check(data["theme_color"] == palette_colour(1) and data["background_color"] == palette_colour(0),
                  "the colours are not the menu's blue and black")
            purposes = set()
            for icon in data["icons"]:
                with open(os.path.join(web_dir, icon["src"]), "rb") as f:
                    width, height, _ = png.read(f.read())
                check(icon["sizes"] == "%dx%d" % (width, height), "%s is %dx%d" % (icon["src"], width, height))
                purposes.add((width, icon["purpose"]))
            check({(192, "any"), (512, "any"), (512, "maskable")} <= purposes, "icons missing: %s" % purposes)
            errors = session.call("Page.getInstallabilityErrors")["installabilityErrors"]
            check(errors == [], "installability errors: %s" % errors)

            step("a data file opened at the count prompt (the button's chooser, the input): the desktop's --report of it,"
                 " byte for byte")
            app.to_menu()
            app.count_beeps()
            for (name, data, screen), put in zip(GOOD_FILES, (app.choose_data, app.open_data)):
                path = os.path.join(scratch, name)
                with open(path, "wb") as f:
                    f.write(data)
                reports, said = desktop(program, scratch, name, data)
                check(len(reports) == 1, "the desktop made no report of %s: %s" % (name, said))
                before = app.download("download-results", r"Obrob\.txt")
                app.count_prompt()
                put(path)
                if screen:
                    app.wait_for_screen(screen)
                else:
                    deadline = time.monotonic() + 10
                    while not app.graphics():
                        check(time.monotonic() < deadline, "no results screen for " + name)
                        time.sleep(0.05)
                session.key("c")
                app.wait_until("obrobkaPage.results.stored > %d" % len(before), "the report of " + name + " stored")
                session.key(" ")
                session.key("Escape")
                app.wait_for_screen("main_menu.png")
                added = app.download("download-results", r"Obrob\.txt")[len(before):]
                check(browser_test.split_reports(added) == reports, "the page's report of %s is not the desktop's" % name)

            step("at the count prompt, bad data files change nothing; the status line names the line, with a beep")
            prompt = app.count_prompt()
            for name, data in BAD_FILES:
                path = os.path.join(scratch, name)
                with open(path, "wb") as f:
                    f.write(data)
                reports, said = desktop(program, scratch, name, data)
                check(reports == [] and said.startswith("obrobka: " + name + ": "),
                      "the desktop took %s: %s" % (name, said))
                beeps = app.beeps()
                app.open_data(path)
                app.wait_until("window.beeps > %d" % beeps, "the beep of the refused " + name)
                check(app.message() == said[len("obrobka: "):],
                      "the status line says %r of %s, the desktop %r" % (app.message(), name, said))
                check(app.same_text_screen(app.canvas(), prompt), "the refused %s changed the count prompt" % name)
                check("line " in said or "MiB" in said, "the refusal of %s names no line: %s" % (name, said))
            step("a reply being typed, then a data file: refused; the file dropped once the reply is gone: typed")
            session.key("7")
            deadline = time.monotonic() + 10
            while app.same_text_screen(app.canvas(), prompt):
                check(time.monotonic() < deadline, "the 7 is not shown")
                time.sleep(0.05)
            name = GOOD_FILES[0][0]
            beeps = app.beeps()
            app.drop_data(os.path.join(scratch, name))
            app.wait_until("window.beeps > %d" % beeps, "the beep of the file dropped on a typed reply")
            check(app.message() == "%s: %s" % (name, TYPING_REFUSAL), "the status line: %r" % app.message())
            session.key("Backspace")
            deadline = time.monotonic() + 10
            while not app.same_text_screen(app.canvas(), prompt):
                check(time.monotonic() < deadline, "Backspace did not take the 7 away")
                time.sleep(0.05)
            app.drop_data(os.path.join(scratch, name))
            app.wait_for_screen(GOOD_FILES[0][2])
            check(app.message() == "", "the status line still says %r" % app.message())
            check(session.evaluate("location.href") == server.url, "the page went away to the dropped file")
            session.key("Escape")
            app.wait_for_screen("main_menu.png")

            step("at the menu, a data file opened or dropped types nothing, with a beep and the reason")
            stored = app.download("download-results", r"Obrob\.txt")
            for put in (app.open_data, app.drop_data):
                beeps = app.beeps()
                put(os.path.join(scratch, name))
                app.wait_until("window.beeps > %d" % beeps, "the beep of the data file at the menu")
                check(app.message() == "%s: %s" % (name, MENU_REFUSAL), "the status line: %r" % app.message())
                app.wait_for_screen("main_menu.png")
            check(app.same_text_screen(app.count_prompt(), prompt), "a file at the menu typed something at the next count prompt")
            session.key("0")
            session.key("Enter")
            app.wait_for_screen("main_menu.png")
            check(app.download("download-results", r"Obrob\.txt") == stored, "a file at the menu changed Obrob.txt")

            visible_controls = """Array.from(document.querySelectorAll('button, input, a, select'))
                .filter((e) => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden')
                .map((e) => e.id)"""
            step("a program that does not come: no control")
            session.call("Network.setBlockedURLs", urls=["*/obrobka.js"])
            session.navigate(server.url)
            app.wait_until("document.getElementById('message').textContent.includes('could not be loaded')",
                           "the page saying that the program did not come")
            check(session.evaluate(visible_controls) == [], "controls without the program: %s"
                  % session.evaluate(visible_controls))
            session.call("Network.setBlockedURLs", urls=[])

            step("without WebAssembly: the message alone, no control")
            script = session.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
            session.navigate(server.url)
            check("WebAssembly" in app.message(), "the page does not say that it needs WebAssembly")
            check(session.evaluate(visible_controls) == [], "controls without WebAssembly: %s"
                  % session.evaluate(visible_controls))
            session.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

            step("without JavaScript: the message alone, no control")
            session.call("Emulation.setScriptExecutionDisabled", value=True)
            session.navigate(server.url)
            shown = session.evaluate("document.body.innerText.trim()")
            check(shown == "obrobka runs in the page as WebAssembly: it needs JavaScript turned on.",
                  "without JavaScript the page shows %r" % shown)
            check(session.evaluate(visible_controls) == [], "controls without JavaScript: %s"
                  % session.evaluate(visible_controls))
            session.call("Emulation.setScriptExecutionDisabled", value=False)
    except (Failure, cdp.CdpError, OSError) as failure:
        traceback.print_exc()
        print("app: FAILED in \"%s\": %s" % (steps[-1] if steps else "the start", failure), flush=True)
        return 1
    finally:
        if app is not None:
            app.close()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("app: all %d steps passed" % len(steps))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
