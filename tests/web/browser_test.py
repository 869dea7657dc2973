"""The page in a real browser: Debian's headless chromium, driven through the
DevTools protocol with real key and mouse events.

    browser_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM

WEB_DIR is the folder `make web` lays out, served here on the loopback;
GOLDEN_DIR holds the desktop's reviewed screens; DESKTOP_PROGRAM is the
desktop build, whose `--report` gives the desktop's report of the same data.
Each step prints a line; the first failure ends the run with status 1.
"""

import base64
import functools
import http.server
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

WIDTH, HEIGHT = 640, 480

# A typed pass with refused replies (a negative count, a value beyond single
# precision, "nan" with a number after it, a word) before the ones that
# serve, and decimals whose float sums print otherwise than a computation in
# double would. The results were worked out apart from the program; the
# pairs' texts are Python's own "%f" of the single-precision values.
TYPED_LINES = ["-3", "3", "1012.4 1126.3", "1e39", "1049.1", "nan 5", "-66.32 ten", "3.13", "-36.59"]
TYPED_PAIRS = [(1012.4, -66.32), (1126.3, 3.13), (1049.1, -36.59)]
TYPED_RESULTS = (
    "\r\nKoeficient korelasii: 0.992854"
    "\r\nKorelasiuna zaleznist e sulnou,pramou"
    "\r\nSeredni znachenna: 1 masiv 1062.600098, 2 masiv -33.259998"
    "\r\nDuspersia 1 masivy: 3379.992188"
    "\r\nDuspersia 2 masivy: 1214.142334"
    "\r\nStandartne zmishenna 1 masivy: 58.137699"
    "\r\nStandartne zmishenna 2 masivy: 34.844543\r\n")

# The README's pass: typed as the count, then the x and the y values; pasted
# as a spreadsheet's two columns, x beside y.
PASTED_TEXT = "4\n1 2 3 4\n2 4 5 5\n"
PASTED_TABLE = "x\ty\n1\t2\n2\t4\n3\t5\n4\t5\n"
PASTED_PAIRS = [(1.0, 2.0), (2.0, 4.0), (3.0, 5.0), (4.0, 5.0)]
PASTED_RESULTS = (
    "\r\nKoeficient korelasii: 0.912871"
    "\r\nKorelasiuna zaleznist e sulnou,pramou"
    "\r\nSeredni znachenna: 1 masiv 2.500000, 2 masiv 4.000000"
    "\r\nDuspersia 1 masivy: 1.666667"
    "\r\nDuspersia 2 masivy: 2.000000"
    "\r\nStandartne zmishenna 1 masivy: 1.290994"
    "\r\nStandartne zmishenna 2 masivy: 1.414214\r\n")

DATE_LINE = re.compile(rb"     Data and time: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                       rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d\d \d\d:\d\d:\d\d \d{4}\r\n\r\n")


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def single(value):
    """The value rounded to single precision, as the program stores it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def report_body(pairs, results):
    """A report as the program writes it, date line aside: each pair's
    single-precision value in "%f", then the results."""
    body = ""
    for i, (x, y) in enumerate(pairs, 1):
        body += "\r\nx[%d]=%f      y[%d]=%f" % (i, single(x), i, single(y))
    return (body + results).encode("ascii")


def split_reports(data):
    """The bodies of the reports in a results file; each must end in a
    well-formed date line."""
    bodies = []
    at = 0
    while at < len(data):
        date = DATE_LINE.search(data, at)
        check(date is not None, "a report without its date line: %r" % data[at:at + 80])
        bodies.append(data[at:date.start()])
        at = date.end()
    return bodies


def desktop_report(program, pairs):
    """The desktop program's report of the same pairs (obrobka --report)."""
    with tempfile.TemporaryDirectory(prefix="obrobka-desktop-") as folder:
        with open(os.path.join(folder, "pairs.txt"), "w") as f:
            for x, y in pairs:
                f.write("%r %r\n" % (x, y))
        subprocess.run([program, "--report", "pairs.txt"], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
        with open(os.path.join(folder, "Obrob.txt"), "rb") as f:
            return split_reports(f.read())


class Server:
    """The page's folder on the loopback, on a free port and under a folder
    of its own (the page must use relative addresses only). It records every
    path asked for."""

    PREFIX = "/some/folder/"

    def __init__(self, folder):
        self.asked = []
        handler = functools.partial(Handler, self, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.origin = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        self.url = self.origin + self.PREFIX
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, server, *args, **kwargs):
        self.page_server = server
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        self.page_server.asked.append(path)
        if not path.startswith(Server.PREFIX):
            return "/nonexistent"
        return super().translate_path("/" + path[len(Server.PREFIX):])

    def log_message(self, *args):
        pass


class Page:
    def __init__(self, browser, url, goldens):
        self.browser = browser
        self.session = browser.page
        self.url = url
        self.goldens = goldens
        self.golden_cache = {}

    def canvas(self):
        data = self.session.evaluate("""(() => {
            const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return btoa(s);
        })()""")
        rgba = base64.b64decode(data)
        return b"".join(rgba[i:i + 3] for i in range(0, len(rgba), 4))

    def golden(self, name):
        """A golden screen as the canvas shows it: a text screen's 400 rows
        stretched to 480 by nearest row."""
        if name not in self.golden_cache:
            with open(os.path.join(self.goldens, name), "rb") as f:
                width, height, rgb = png.read(f.read())
            check(width == WIDTH, name + " is not 640 pixels wide")
            stride = WIDTH * 3
            rows = [rgb[(y * height // HEIGHT) * stride:(y * height // HEIGHT + 1) * stride] for y in range(HEIGHT)]
            self.golden_cache[name] = b"".join(rows)
        return self.golden_cache[name]

    def differing_rows(self, shown, expected):
        stride = WIDTH * 3
        return [y for y in range(HEIGHT) if shown[y * stride:(y + 1) * stride] != expected[y * stride:(y + 1) * stride]]

    def wait_for_screen(self, name, cursor_rows=0, timeout=10):
        """Waits until the canvas is the golden screen. A text screen's
        blinking cursor may differ, within cursor_rows canvas rows."""
        expected = self.golden(name)
        deadline = time.monotonic() + timeout
        while True:
            rows = self.differing_rows(self.canvas(), expected)
            if not rows or (cursor_rows and rows[-1] - rows[0] < cursor_rows):
                return
            if time.monotonic() > deadline:
                raise Failure("the canvas is not %s: %d rows differ, from %d to %d" % (name, len(rows), rows[0],
                                                                                         rows[-1]))
            time.sleep(0.05)

    def wait_for_change(self, before, what, timeout=10):
        """Waits until the canvas is no longer the picture before."""
        deadline = time.monotonic() + timeout
        while True:
            shown = self.canvas()
            if shown != before:
                return shown
            if time.monotonic() > deadline:
                raise Failure("the canvas did not change: " + what)
            time.sleep(0.05)

    def wait_until(self, expression, what, timeout=10):
        deadline = time.monotonic() + timeout
        while not self.session.evaluate(expression):
            if time.monotonic() > deadline:
                raise Failure("waited in vain for " + what)
            time.sleep(0.02)

    def results_file_size(self):
        return self.session.evaluate("""(() => {
            const name = FS.readdir('/obrobka').find(n => n.toLowerCase() === 'obrob.txt');
            return name ? FS.stat('/obrobka/' + name).size : -1;
        })()""")

    def click(self, element_id):
        """A real mouse click in the middle of a control, brought into view
        first (the page's panel scrolls where its room is short)."""
        box = self.session.evaluate(
            "(() => { const e = document.getElementById('%s'); e.scrollIntoView({block: 'nearest'});"
            " const r = e.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % element_id)
        for kind in ("mousePressed", "mouseReleased"):
            self.session.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def download(self, element_id, name_pattern, press=None):
        """Clicks a control (or presses it with press(element_id)) and returns
        the bytes of the file it downloads."""
        folder = self.browser.downloads
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        self.session.events = [e for e in self.session.events if not e["method"].startswith("Browser.download")]
        (press or self.click)(element_id)
        begun = self.session.wait_event("Browser.downloadWillBegin", timeout=10)
        check(re.fullmatch(name_pattern, begun["suggestedFilename"]) is not None,
              "the download is named %s" % begun["suggestedFilename"])
        self.session.wait_event("Browser.downloadProgress", timeout=10,
                                where=lambda p: p["guid"] == begun["guid"] and p["state"] == "completed")
        path = os.path.join(folder, begun["suggestedFilename"])
        with open(path, "rb") as f:
            return f.read()

    def watch_idle(self):
        """From now on, notes every timer, frame callback and message the
        page schedules, and every picture it puts on the canvas."""
        self.session.evaluate("""(() => {
            const seen = window.idleSeen = [];
            if (window.idleWatched) return;
            window.idleWatched = true;
            const wrap = (owner, name, note) => {
                const original = owner[name];
                owner[name] = function() {
                    seen.push(note(arguments, this));
                    return original.apply(this, arguments);
                };
            };
            wrap(window, 'setTimeout', (a) => ['setTimeout', Number(a[1]) || 0]);
            wrap(window, 'setInterval', (a) => ['setInterval', Number(a[1]) || 0]);
            wrap(window, 'requestAnimationFrame', () => ['requestAnimationFrame', 0]);
            wrap(MessagePort.prototype, 'postMessage', () => ['postMessage', 0]);
            // A draw: its rows and, when it puts part of them, its columns, and
            // the canvas (the picture's, or the view of it the user sees).
            wrap(CanvasRenderingContext2D.prototype, 'putImageData',
                 (a, context) => ['draw', a.length > 3 ? a[6] : a[0].height, a.length > 3 ? a[5] : a[0].width,
                                  context.canvas.id]);
        })()""")

    def idle_notes(self, seconds):
        """What the page scheduled and drew over `seconds` of waiting for a
        key, and whether the program was suspended in its key wait then."""
        self.session.evaluate("window.idleSeen.length = 0")
        time.sleep(seconds)
        seen = self.session.evaluate("window.idleSeen")
        suspended = self.session.evaluate("Asyncify.currData !== null && obrobkaPage.wake !== null")
        return seen, suspended

    def message(self):
        return self.session.evaluate("document.getElementById('message').textContent")

    def open(self):
        self.session.navigate(self.url)
        self.wait_for_screen("welcome.png")

    def to_menu(self):
        self.session.key(" ")
        self.wait_for_screen("main_menu.png")

    def copy_pass(self, enter):
        """A pass from the menu: enter types or pastes the data; the report
        is copied with c, the notice left, and the menu reached again."""
        size = self.results_file_size()
        self.session.key("p")
        enter()
        self.session.key("c")
        self.wait_until("(() => { const n = FS.readdir('/obrobka').find(n => n.toLowerCase() === 'obrob.txt');"
                        " return n && FS.stat('/obrobka/' + n).size > %d; })()" % max(size, 0),
                        "the report in the working folder")
        self.session.key(" ")
        self.session.key("Escape")
        self.wait_for_screen("main_menu.png")


def run(web_dir, goldens, desktop):
    desktop = os.path.abspath(desktop)
    server = Server(web_dir)
    steps = []

    def step(name):
        steps.append(name)
        print("browser: " + name, flush=True)

    try:
        with cdp.Browser() as browser:
            page = Page(browser, server.url, goldens)
            session = page.session

            step("the welcome picture, then the menu at a key, pixel for pixel the desktop's")
            page.open()
            page.to_menu()

            step("waiting at the menu: the program suspended, no timer, frame, message or picture in the meantime")
            page.watch_idle()
            seen, suspended = page.idle_notes(1.5)
            check(suspended, "the program is not suspended in its key wait")
            check(seen == [], "the page worked while it waited for a key: %s" % seen[:10])
            check(session.evaluate("obrobkaPage.audio === null"), "the sound output was made before any beep")

            step("the keys the program takes do nothing in the browser")
            # Seen after the page's own handler: whether the browser may
            # still act on the key. (The keys it leaves to the browser, and
            # the picture's size in windows of every kind: touch_test.py.)
            session.evaluate("""(() => {
                window.keysLeft = [];
                window.addEventListener('keydown', (e) => window.keysLeft.push([e.key, e.defaultPrevented]));
            })()""")
            taken = ["ArrowDown", "ArrowUp", "ArrowLeft", "ArrowRight", "F1"]
            for name in taken:
                session.key(name)
            page.wait_for_screen("help_screen.png")
            session.key("Escape")
            page.wait_for_screen("main_menu.png")
            left = session.evaluate("window.keysLeft")
            check([key for key, _ in left] == taken + ["Escape"], "not every key reached the page: %s" % left)
            check(all(prevented for _, prevented in left), "the browser may act on keys the program took: %s" % left)

            step("F1, the help screen, and back")
            session.key("F1")
            page.wait_for_screen("help_screen.png")
            session.key("Escape")
            page.wait_for_screen("main_menu.png")

            step("the theory: its first page, the next page at a key, Esc back to the menu")
            session.key("t")
            page.wait_for_screen("viewer_theory_page1.png", cursor_rows=4)
            # A text screen's wait: the cursor's blink is the one timer, and
            # each blink draws the cursor's rows alone.
            seen, suspended = page.idle_notes(1.6)
            check(suspended, "the program is not suspended in the theory's key wait")
            timers = [note[1] for note in seen if note[0] == "setTimeout"]
            check(all(note[0] in ("setTimeout", "draw") for note in seen), "the theory's wait did more: %s" % seen)
            check(0 < len(timers) <= 8 and all(1 <= delay <= 268 for delay in timers),
                  "the theory's wait set other timers than the cursor's blink: %s" % timers)
            # The cell on the canvas (16 of 400 rows spread over 480), and on
            # the view as large as the cell is there, with a pixel of its
            # blended edge on each side.
            view = session.evaluate("[document.getElementById('screen-view').width,"
                                    " document.getElementById('screen-view').height]")
            cell = {"screen": (24, 8), "screen-view": (view[1] * 16 / 400 + 3, view[0] * 8 / 640 + 2)}
            check(all(note[3] in cell and note[1] <= cell[note[3]][0] and note[2] <= cell[note[3]][1]
                      for note in seen if note[0] == "draw"), "a blink drew more than the cursor's cell: %s" % seen)
            first = page.canvas()
            session.key(" ")
            second = page.wait_for_change(first, "a key did not turn the theory's page")
            check(len(page.differing_rows(second, first)) > 100, "the next page is mostly the first")
            session.key("Escape")
            page.wait_for_screen("main_menu.png")

            step("a typed pass, copied; the downloaded Obrob.txt is the desktop's report to the byte")
            check(page.results_file_size() == -1, "a fresh profile already has a results file")
            page.click("download-results")
            page.wait_until("document.getElementById('message').textContent.includes('no Obrob.txt')",
                            "the page saying that there is no results file")
            page.copy_pass(lambda: session.type("".join(line + "\n" for line in TYPED_LINES)))
            results = page.download("download-results", r"Obrob\.txt")
            expected = report_body(TYPED_PAIRS, TYPED_RESULTS)
            check(split_reports(results) == [expected], "the report is not the worked-out one: %r" % results)
            check(desktop_report(desktop, TYPED_PAIRS) == [expected], "the desktop's report differs")

            step("the report kept over a reload")
            page.open()
            page.to_menu()
            check(page.download("download-results", r"Obrob\.txt") == results, "the reload lost the report")

            step("a pasted pass (Ctrl+V), copied after the first report")
            session.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                         origin=server.url.rstrip("/"))
            session.evaluate("navigator.clipboard.writeText(%r)" % PASTED_TABLE, await_promise=True)

            def paste():
                session.call("Input.dispatchKeyEvent", type="rawKeyDown", key="v", code="KeyV",
                             windowsVirtualKeyCode=86, modifiers=2, commands=["paste"])
                session.call("Input.dispatchKeyEvent", type="keyUp", key="v", code="KeyV",
                             windowsVirtualKeyCode=86, modifiers=2)
            page.copy_pass(paste)
            pasted = page.download("download-results", r"Obrob\.txt")
            expected_pasted = report_body(PASTED_PAIRS, PASTED_RESULTS)
            check(split_reports(pasted) == [expected, expected_pasted], "the pasted report is not the worked-out one")
            check(desktop_report(desktop, PASTED_PAIRS) == [expected_pasted], "the desktop's pasted report differs")

            step("a paste at the menu and at help types nothing and beeps once; Obrob.txt as it was")
            # The letters are menu keys: d deletes, l and t view, i informs,
            # p processes, and each Enter would dismiss a notice.
            session.evaluate("navigator.clipboard.writeText(%r)" % ("Send the data\nand done\n" * 2000),
                             await_promise=True)
            session.evaluate("""(() => {
                window.beeps = 0;
                const source = AudioContext.prototype.createBufferSource;
                AudioContext.prototype.createBufferSource = function() {
                    window.beeps++;
                    return source.apply(this, arguments);
                };
            })()""")
            for screen, enter, leave in (("main_menu.png", lambda: None, lambda: None),
                                         ("help_screen.png", lambda: session.key("F1"),
                                          lambda: session.key("Escape"))):
                enter()
                page.wait_for_screen(screen)
                beeps = session.evaluate("window.beeps")
                paste()
                page.wait_until("window.beeps > %d" % beeps, "the beep of the refused paste at " + screen)
                time.sleep(0.3)
                check(session.evaluate("window.beeps") == beeps + 1, "more than one beep at " + screen)
                # Its sound played, the output sleeps until the next beep.
                page.wait_until("obrobkaPage.audio.state === 'suspended'", "the sound output suspended at " + screen)
                page.wait_for_screen(screen)
                leave()
            page.wait_for_screen("main_menu.png")
            check(page.download("download-results", r"Obrob\.txt") == pasted, "a refused paste changed Obrob.txt")

            step("a table with a cell that is no number, pasted at the count prompt: nothing typed, a beep, "
                 "the reason in the status line")
            session.evaluate("navigator.clipboard.writeText(%r)" % "1\t-1\n2\t-2\n3\t-3\n4\t-4\n5\t-5\n6\tn/a\n",
                             await_promise=True)
            menu = page.canvas()
            session.key("p")
            page.wait_for_change(menu, "no count prompt came")
            beeps = session.evaluate("window.beeps")
            paste()
            reason = 'The paste is refused: line 6, column 3: "n/a" is not a number'
            page.wait_until("document.getElementById('message').textContent === %r" % reason,
                            "the reason of the refused table")
            check(session.evaluate("window.beeps") == beeps + 1, "the refused table did not beep once")
            # Typed, the table would have made 1 the count; nothing was, so
            # a count of 0 goes back to the menu.
            session.type("0\n")
            page.wait_for_screen("main_menu.png")
            check(page.download("download-results", r"Obrob\.txt") == pasted, "a refused table changed Obrob.txt")

            step("Save picture: the desktop's screenshot of the menu")
            width, height, shot = png.read(page.download("save-picture", r"obrobka-\d{8}-\d{6}\.png"))
            check((width, height) == (WIDTH, HEIGHT) and shot == page.golden("main_menu.png"),
                  "the saved picture is not the menu's screenshot")

            step("g at the results: the correlation field, the desktop's pixels; Save picture saves it; a key "
                 "gives the results back")
            check("g at the results: the correlation field" in
                  session.evaluate("document.getElementById('hint').textContent"), "the key hint does not tell of g")
            session.key("p")
            session.type(PASTED_TEXT)
            page.wait_for_screen("results_screen.png")
            session.key("g")
            page.wait_for_screen("plot_strong_direct.png")
            width, height, shot = png.read(page.download("save-picture", r"obrobka-\d{8}-\d{6}\.png"))
            check((width, height) == (WIDTH, HEIGHT) and shot == page.golden("plot_strong_direct.png"),
                  "the saved picture is not the correlation field")
            session.key("x")
            page.wait_for_screen("results_screen.png")
            session.key("Escape")
            page.wait_for_screen("main_menu.png")

            # A put that throws, and a transaction that the browser aborts
            # (as a full quota does at the commit).
            for how, refusal in (("a piece refused", "throw new DOMException('Quota exceeded', 'QuotaExceededError');"),
                                 ("a transaction aborted", "const request = window.storedAdd.apply(this, arguments);"
                                                           " const t = this.transaction;"
                                                           " queueMicrotask(() => t.abort()); return request;"),
                                 # A newer build of the page took the database
                                 # over: every transaction throws, also the
                                 # readings before each key, which must still
                                 # reach the program.
                                 ("the database closed", None)):
                step("a storage that refuses the report (%s): the failure shown, the file as it was" % how)
                if refusal is None:
                    session.evaluate("window.refusals = 1; obrobkaPage.results.db.close();"
                                     " obrobkaPage.results.stamp = null;")
                else:
                    session.evaluate("""(() => {
                        window.refusals = 0;
                        window.storedAdd = window.storedAdd || IDBObjectStore.prototype.add;
                        IDBObjectStore.prototype.add = function(piece) {
                            if (this.name !== 'pieces') return window.storedAdd.apply(this, arguments);
                            window.refusals++;
                            %s
                        };
                    })()""" % refusal)
                size = page.results_file_size()
                session.key("p")
                session.type(PASTED_TEXT)
                page.wait_for_screen("results_screen.png")
                results_screen = page.canvas()
                session.key("c")
                failure_screen = page.wait_for_change(results_screen, "no failure is shown")
                check(session.evaluate("window.refusals") > 0, "the storage was not asked")
                check(failure_screen != page.golden("copy_notice.png"), "a refused report is shown as copied")
                check(page.results_file_size() == size, "a refused report changed the results file")
                # The failure has its key; then the results stand again.
                session.key(" ")
                page.wait_for_screen("results_screen.png")
                session.key("Escape")
                page.wait_for_screen("main_menu.png")
                if refusal is not None:
                    session.evaluate("IDBObjectStore.prototype.add = window.storedAdd")
                page.open()
                page.to_menu()
                check(page.download("download-results", r"Obrob\.txt") == pasted, "the stored file changed")

            step("Esc at the menu ends the program; the next key starts it again")
            session.key("Escape")
            page.wait_until("document.body.classList.contains('ended')", "the end of the program")
            check("ended" in page.message(), "the page does not say that the program ended")
            session.key(" ")
            session.wait_event("Page.loadEventFired")
            page.wait_for_screen("welcome.png")
            page.to_menu()

            step("every address the page asked for is its own folder's on its own host")
            own = re.compile("%s|blob:%s/|data:" % (re.escape(server.url), re.escape(server.origin)))
            asked = [e["params"]["request"]["url"] for e in session.events
                     if e["method"] == "Network.requestWillBeSent"]
            check(any(url.endswith("/obrobka.wasm") for url in asked), "the page's requests were not seen")
            foreign = [url for url in asked if not own.match(url)]
            check(not foreign, "addresses outside the page's folder: %s" % sorted(set(foreign)))
            outside = [path for path in server.asked if not path.startswith(Server.PREFIX)]
            check(not outside, "paths outside the page's folder: %s" % sorted(set(outside)))

            step("with ?trace, the key wait's trace on the console, line for line the desktop's; none without it")
            trace_line = re.compile(r"^(key|present|beep|paste|drop) \d+( |$)")

            def traced():
                lines = [e["params"]["args"][0].get("value", "") for e in session.events
                         if e["method"] == "Runtime.consoleAPICalled" and e["params"].get("args")]
                session.events = [e for e in session.events if e["method"] != "Runtime.consoleAPICalled"]
                return [line for line in lines if isinstance(line, str) and trace_line.match(line)]

            check(traced() == [], "the page wrote a trace without ?trace")
            session.navigate(server.url + "?trace")
            page.wait_for_screen("welcome.png")
            page.to_menu()
            session.key("i")
            lines = []
            deadline = time.monotonic() + 10
            while len(lines) < 5 and time.monotonic() < deadline:
                session.evaluate("0")  # takes in the events that came meanwhile
                # Without the times: "key 105" for "key <ns> 105".
                lines += [" ".join(line.split()[:1] + line.split()[2:]) for line in traced()]
                time.sleep(0.05)
            check(lines == ["present", "key 32", "present", "key 105", "present"],
                  "the trace on the console is not the desktop's: %s" % lines)
            session.key(" ")
            page.wait_for_screen("main_menu.png")

            step("without WebAssembly, a plain message")
            # As a browser without it: no WebAssembly object before any of the
            # page's scripts run.
            script = session.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
            session.navigate(server.url)
            check(session.evaluate("typeof WebAssembly") == "undefined", "the browser still has WebAssembly")
            check("WebAssembly" in page.message(), "the page does not say that it needs WebAssembly")
            check(session.evaluate("typeof Module") == "undefined", "the program was loaded all the same")
            session.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

        step("a results file kept by an earlier build of the page (its IDBFS folder) is taken over whole, once")
        with cdp.Browser() as browser:
            page = Page(browser, server.url, goldens)
            session = page.session
            old_file = report_body(PASTED_PAIRS, PASTED_RESULTS) + b"     Data and time: Thu Dec 31 09:30:00 2026\r\n\r\n"
            # The earlier build's folder, as emscripten's IDBFS stored it,
            # made by a page of the same site.
            session.navigate(server.url + "no-such-page")
            session.evaluate("""new Promise((resolve, reject) => {
                const request = indexedDB.open('/obrobka', 21);
                request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA')
                    .createIndex('timestamp', 'timestamp', {unique: false});
                request.onsuccess = () => {
                    const t = request.result.transaction('FILE_DATA', 'readwrite');
                    const store = t.objectStore('FILE_DATA');
                    store.put({timestamp: new Date(), mode: 16877}, '/obrobka');
                    store.put({timestamp: new Date(), mode: 33188,
                               contents: Uint8Array.from(atob('%s'), c => c.charCodeAt(0))}, '/obrobka/Obrob.txt');
                    t.oncomplete = () => { request.result.close(); resolve(true); };
                    t.onerror = () => reject(t.error);
                };
                request.onerror = () => reject(request.error);
            })""" % base64.b64encode(old_file).decode(), await_promise=True)
            for _ in range(2):
                page.open()
                page.to_menu()
                check(page.download("download-results", r"Obrob\.txt") == old_file,
                      "the earlier build's Obrob.txt was not taken over whole, once")
    except (Failure, cdp.CdpError) as failure:
        print("browser: FAILED in \"%s\": %s" % (steps[-1] if steps else "the start", failure), flush=True)
        return 1
    finally:
        server.close()
    print("browser: all %d steps passed" % len(steps))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
