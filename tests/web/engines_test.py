"""The page in each browser engine, served as a real host serves it: one
scenario of start-ups, passes and the kept results file, run in chromium,
firefox or webkit through a small adapter for each engine's driver.

    engines_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM ENGINE

WEB_DIR is the folder `make web` lays out, served by tests/web/host_server.py
with a latency before each response, gzip and a limited rate; GOLDEN_DIR
holds the desktop's reviewed screens; DESKTOP_PROGRAM is the desktop build,
whose `--report` gives the desktop's report of the same data; ENGINE is
chromium (the DevTools protocol, tests/web/cdp.py), firefox (WebDriver BiDi,
tests/web/bidi.py) or webkit (WebKitWebDriver and MiniBrowser under Xvfb,
tests/web/webdriver.py). Each step prints a line; the first failure ends the
run with status 1.
"""

import base64
import json
import os
import re
import signal
import sys
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import browser_test  # noqa: E402
import cdp  # noqa: E402
import host_server  # noqa: E402
import layout  # noqa: E402
import webdriver  # noqa: E402
from browser_test import Failure, check  # noqa: E402

# The host: as a web host over a modest line.
HOST = dict(latency_ms=60, gzip=True, rate_bytes_per_s=1_000_000)
FRESH_LOADS = 3
RETURNING_RELOADS = 3
RETURNING_TABS = 2

# As a browser that blocks the site's data: the storage refused before any
# of the page's scripts runs.
REFUSE_STORAGE = """(() => {
    const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
    for (const name of ['indexedDB', 'localStorage']) {
        Object.defineProperty(window, name, {get: refuse, configurable: true});
    }
})();"""

# Two ordinary windows, as wide and high as the browser is asked to make
# them (its viewport, or for WebKit its window).
WINDOWS = [(1024, 768), (1280, 800)]

# The two passes: the typed one with refused replies, and the README's.
TYPED = ("".join(line + "\n" for line in browser_test.TYPED_LINES),
         browser_test.report_body(browser_test.TYPED_PAIRS, browser_test.TYPED_RESULTS))
README_PASS = (browser_test.PASTED_TEXT,
               browser_test.report_body(browser_test.PASTED_PAIRS, browser_test.PASTED_RESULTS))


# ---- The engines: a browser with `tab` and `new_tab()`, and `downloads`, the
# folder its downloads land in; a tab navigates, reloads, evaluates (its
# promise awaited, the value through JSON), types real keys and clicks.

class ChromiumTab:
    def __init__(self, session, target=None, port=None):
        self.session = session
        self.target = target
        self.port = port

    def navigate(self, url):
        self.session.navigate(url)

    def reload(self):
        self.session.reload()

    def activate(self):
        self.session.call("Page.bringToFront")

    def close(self):
        self.session.close()
        if self.target:
            urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.port, self.target)).read()

    def evaluate(self, expression):
        return json.loads(self.session.evaluate("(async () => JSON.stringify(await (\n%s\n) ?? null))()"
                                                % expression, await_promise=True))

    def key(self, name):
        self.session.key(name)

    def type(self, text):
        self.session.type(text)

    def click_at(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.session.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def size(self, width, height):
        self.session.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                          mobile=False)

    def screenshot(self):
        return self.session.screenshot_png()


class Chromium:
    def __init__(self):
        self.browser = cdp.Browser()
        bidi.started.append(self.browser.process.pid)
        self.downloads = self.browser.downloads
        self.tab = ChromiumTab(self.browser.page)
        self.tabs = []

    def new_tab(self):
        request = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % self.browser.port,
                                         method="PUT")
        target = json.load(urllib.request.urlopen(request))
        session = cdp.Session(target["webSocketDebuggerUrl"])
        session.call("Page.enable")
        session.call("Runtime.enable")
        tab = ChromiumTab(session, target["id"], self.browser.port)
        self.tabs.append(tab)
        return tab

    def close(self):
        for tab in self.tabs:
            tab.session.close()
        self.browser.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


ENGINES = {"chromium": Chromium, "firefox": bidi.Firefox, "webkit": webdriver.WebKit}
# A driver's refusal, or its silence (a socket's time-out, a closed
# connection).
DRIVER_ERRORS = (cdp.CdpError, bidi.BidiError, webdriver.WebDriverError, OSError,
                 bidi.websocket.WebSocketException)


# ---- The page in one tab -----------------------------------------------------

class Page(browser_test.Page):
    """browser_test's canvas and golden screens, over any engine's tab."""

    def __init__(self, browser, tab, url, goldens, golden_cache):
        self.browser = browser
        self.session = self.tab = tab
        self.url = url
        self.goldens = goldens
        self.golden_cache = golden_cache

    def started(self, what):
        """Waits for the welcome picture, and says what the page showed
        if it did not come."""
        try:
            self.wait_for_screen("welcome.png", timeout=20)
        except Failure as failure:
            state = self.tab.evaluate("[document.body.className, document.getElementById('message').textContent]")
            raise Failure("the program did not start (%s): %s; the page's classes %r, its message %r"
                          % (what, failure, state[0], state[1]))
        self.wait_until("document.body.classList.contains('running')", "the page's running state")

    def open(self):
        self.tab.activate()
        self.tab.navigate(self.url)
        self.started("a load")

    def reload(self):
        self.tab.activate()
        self.tab.reload()
        self.started("a reload")

    def click(self, element_id):
        """A real click in the middle of a control, brought into view first,
        once its place has settled: the page fits its layout anew when a part
        of its panel changes size (a message written or cleared), a frame
        after the change."""
        box = self.tab.evaluate("""(async () => {
            const e = document.getElementById('%s');
            const frame = () => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));
            let before = null;
            for (let i = 0; i < 50; i++) {
                e.scrollIntoView({block: 'center'});
                await frame();
                const r = e.getBoundingClientRect();
                const now = [r.left + r.width / 2, r.top + r.height / 2];
                if (before && now[0] === before[0] && now[1] === before[1]) return now;
                before = now;
            }
            return before;
        })()""" % element_id)
        self.tab.click_at(box[0], box[1])

    def download(self):
        """Clicks "Download Obrob.txt": the bytes the page offers as
        Obrob.txt, or None when it says that there is none."""
        return self.take_download("download-results", r"Obrob\.txt", "no Obrob.txt")

    def take_download(self, control, name_pattern, none_said=None):
        """Clicks a control that downloads a file: the bytes the page offers
        under a name that name_pattern matches whole, or None when the page
        says none_said instead. The page's link is noted as it is clicked
        and its blob read, and the file the browser downloads from it must
        be the same bytes."""
        folder = self.browser.downloads
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        self.tab.evaluate("""(() => {
            if (!window.offered) {
                window.offered = [];
                const click = HTMLAnchorElement.prototype.click;
                HTMLAnchorElement.prototype.click = function() {
                    if (!this.download) return click.apply(this, arguments);
                    const bytes = fetch(this.href).then(r => r.arrayBuffer()).then(b => {
                        const u = new Uint8Array(b);
                        let s = '';
                        for (let i = 0; i < u.length; i += 0x8000) {
                            s += String.fromCharCode.apply(null, u.subarray(i, i + 0x8000));
                        }
                        return btoa(s);
                    });
                    window.offered.push({name: this.download, href: this.href, bytes});
                    return click.apply(this, arguments);
                };
            }
            window.offered.length = 0;
            document.getElementById('message').textContent = '';
        })()""")
        self.click(control)
        said = json.dumps(none_said or "\0")
        self.wait_until("window.offered.length > 0 || document.getElementById('message').textContent"
                        ".includes(%s)" % said, "a download from %s, or the page saying there is none" % control)
        offered = self.tab.evaluate("window.offered.map(o => [o.name, o.href])")
        if not offered:
            return None
        check(len(offered) == 1, "the page offered %d downloads: %s" % (len(offered), offered))
        name = offered[0][0]
        check(re.fullmatch(name_pattern, name) and offered[0][1].startswith("blob:"),
              "the page offered %s from %s" % tuple(offered[0]))
        data = base64.b64decode(self.tab.evaluate("window.offered[0].bytes"))
        deadline = time.monotonic() + 20
        while True:
            names = sorted(os.listdir(folder))
            if names == [name]:
                with open(os.path.join(folder, name), "rb") as f:
                    if f.read() == data:
                        return data
            if time.monotonic() > deadline:
                raise Failure("the browser's download is not the page's %s: %s in its folder" % (name, names))
            time.sleep(0.05)

    def fits(self, width, height):
        """The window made width x height; once the page has fitted the
        picture to it anew (the view's box the same twice over), the picture
        in it seen in the browser's own screenshot: its box against the
        window, its content, its blended edges."""
        self.tab.size(width, height)
        deadline = time.monotonic() + 20
        before = None
        while True:
            shown = self.tab.evaluate(layout.LAYOUT)
            fitted = shown["device"][0] > 0 and abs(shown["width"] * shown["ratio"] - shown["device"][0]) < 1.5
            if fitted and shown == before:
                break
            check(time.monotonic() < deadline, "the picture was not fitted to the window: %s" % shown)
            before = shown
            time.sleep(0.3)
        where = "%s, a window of %dx%d (%dx%d CSS pixels inside)" % (self.tab.__class__.__module__, width, height,
                                                                    shown["window"][0], shown["window"][1])
        layout.placed(shown, where)
        return layout.sharp(self.tab.screenshot(), shown, self.canvas(), where)

    def no_results_file(self, when):
        check(self.download() is None, "there is an Obrob.txt " + when)

    def wait_for_copy_notice(self, timeout=10):
        """Waits until the copy notice stands over the results, whichever
        they are: the rows the notice covers are the golden notice's."""
        notice, results = self.golden("copy_notice.png"), self.golden("results_screen.png")
        stride = browser_test.WIDTH * 3
        rows = self.differing_rows(notice, results)
        deadline = time.monotonic() + timeout
        while True:
            shown = self.canvas()
            if all(shown[y * stride:(y + 1) * stride] == notice[y * stride:(y + 1) * stride] for y in rows):
                return
            if time.monotonic() > deadline:
                raise Failure("no copy notice over the results")
            time.sleep(0.05)

    def copy(self, typed):
        """A pass from the menu, typed, copied with c: the copy notice, then
        the results at a key, and the menu again at Esc."""
        self.tab.key("p")
        self.tab.type(typed)
        self.tab.key("c")
        self.wait_for_copy_notice()
        self.tab.key(" ")
        self.wait_for_change(self.golden("copy_notice.png"), "a key did not leave the copy notice")
        self.tab.key("Escape")
        self.wait_for_screen("main_menu.png")


def run(web_dir, goldens, desktop, engine):
    if engine not in ENGINES:
        sys.exit("engines_test: no engine %r (%s)" % (engine, ", ".join(ENGINES)))
    start = ENGINES[engine]
    desktop = os.path.abspath(desktop)
    cache = {}
    steps = []

    def step(name):
        steps.append(name)
        print("%s: %s" % (engine, name), flush=True)

    def expect_file(page, reports, when):
        data = page.download()
        check(data is not None, "no Obrob.txt " + when)
        bodies = browser_test.split_reports(data)
        check(bodies == reports, "Obrob.txt %s holds %d reports, not the %d expected: %r"
              % (when, len(bodies), len(reports), data[:300]))
        return data

    # Every browser open, closed whatever happens.
    browsers = []

    def launch():
        browsers.append(start())
        return browsers[-1]

    server = host_server.Server(web_dir, **HOST)
    refusing = host_server.Server(web_dir, inject=REFUSE_STORAGE, **HOST)
    try:
        step("the desktop's reports of the two passes are the worked-out ones")
        for (typed, expected), pairs in ((TYPED, browser_test.TYPED_PAIRS),
                                         (README_PASS, browser_test.PASTED_PAIRS)):
            check(browser_test.desktop_report(desktop, pairs) == [expected],
                  "the desktop's report of %s differs" % (pairs,))

        if engine != "chromium":
            step("a browser that fails to start leaves no process behind")
            before = len(bidi.started)
            try:
                start(start_timeout=0).close()
            except DRIVER_ERRORS:
                pass
            else:
                raise Failure("the browser started within no time at all")
            left = [pid for leader in bidi.started[before:] for pid in bidi.group_left(leader)]
            check(bidi.started[before:] and not left, "processes left running: %s" % left)

        for load in range(1, FRESH_LOADS + 1):
            step("fresh load %d of %d (a new profile), served with %s ms latency, gzip %s, %s B/s: the welcome "
                 "picture, the menu%s, no Obrob.txt; a typed pass copied, Obrob.txt the worked-out report"
                 % (load, FRESH_LOADS, HOST["latency_ms"], "on" if HOST["gzip"] else "off",
                    HOST["rate_bytes_per_s"] or "any",
                    " filling windows of %s less the page's other parts, sharp" % " and ".join(
                        "%dx%d" % w for w in WINDOWS) if load == 1 else ""))
            if browsers:
                browsers.pop().close()
            browser = launch()
            page = Page(browser, browser.tab, server.url, goldens, cache)
            page.open()
            page.to_menu()
            if load == 1:
                for width, height in WINDOWS:
                    page.fits(width, height)
            page.no_results_file("in a fresh profile")
            page.copy(TYPED[0])
            stored = expect_file(page, [TYPED[1]], "after the pass")

        step("returning visits: %d reloads, then %d new tabs; each starts, with Obrob.txt whole"
             % (RETURNING_RELOADS, RETURNING_TABS))
        for visit in range(RETURNING_RELOADS):
            page.reload()
            page.to_menu()
            check(page.download() == stored, "reload %d did not bring Obrob.txt back whole" % (visit + 1))
        for visit in range(RETURNING_TABS):
            tab = browser.new_tab()
            other = Page(browser, tab, server.url, goldens, cache)
            other.open()
            other.to_menu()
            check(other.download() == stored, "new tab %d did not bring Obrob.txt back whole" % (visit + 1))
            tab.close()

        step("two tabs, one copy in each (the first tab's, then the second's): both reports kept, in order")
        first = page
        second = Page(browser, browser.new_tab(), server.url, goldens, cache)
        second.open()
        second.to_menu()
        first.tab.activate()
        first.copy(README_PASS[0])
        second.tab.activate()
        second.copy(TYPED[0])
        both = [TYPED[1], README_PASS[1], TYPED[1]]
        for page, name in ((first, "first"), (second, "second")):
            page.reload()
            page.to_menu()
            expect_file(page, both, "in the %s tab after its reload" % name)

        step("d at the menu deletes Obrob.txt: gone in the other tab, after a reload, in a new tab")
        first.tab.activate()
        first.tab.key("d")
        first.wait_for_screen("delete_notice.png")
        first.tab.key(" ")
        first.wait_for_screen("main_menu.png")
        second.tab.activate()
        second.no_results_file("in the other tab after the delete")
        for page, name in ((first, "first"), (second, "second")):
            page.reload()
            page.to_menu()
            page.no_results_file("after the delete and a reload of the %s tab" % name)
        third = Page(browser, browser.new_tab(), server.url, goldens, cache)
        third.open()
        third.to_menu()
        third.no_results_file("in a new tab after the delete")

        step("the storage refused before the page's scripts run: the program starts and runs a pass; c fails "
             "visibly, and the page says that reports cannot be kept")
        browsers.pop().close()
        browser = launch()
        page = Page(browser, browser.tab, refusing.url, goldens, cache)
        page.tab.navigate(refusing.url)
        refused = page.tab.evaluate("""['indexedDB', 'localStorage'].map(name => {
            try { return typeof window[name]; } catch (e) { return e.name; }
        })""")
        check(refused == ["SecurityError", "SecurityError"], "the storage was not refused: %s" % refused)
        page.started("the storage refused")
        page.to_menu()
        message = page.message()
        check(re.search(r"\b(cannot|can't|can not|not)\b.*\bkept\b", message, re.IGNORECASE),
              "the page does not say that reports cannot be kept: %r" % message)
        page.tab.key("p")
        page.tab.type(README_PASS[0])
        page.wait_for_screen("results_screen.png")
        page.tab.key("c")
        shown = page.wait_for_change(page.golden("results_screen.png"), "c showed nothing")
        check(shown != page.golden("copy_notice.png"), "a report that cannot be kept is shown as copied")
        message = page.message()
        check(message == "The report could not be appended to Obrob.txt (it could not be synced to the disk: "
                         "Permission denied), which is left as it was",
              "the page does not say why the copy failed: %r" % message)
        page.tab.key(" ")
        page.wait_for_screen("results_screen.png")
        page.tab.key("Escape")
        page.wait_for_screen("main_menu.png")

        step("every path the page asked its host for is in its own folder; its script and WebAssembly came gzipped")
        outside = [path for path in server.asked + refusing.asked if not path.startswith(server.prefix)]
        check(server.asked and not outside, "paths outside the page's folder: %s" % sorted(set(outside)))
        for name in ("obrobka.js", "obrobka.wasm"):
            encodings = {encoding for path, status, encoding, _ in server.served
                         if path == server.prefix + name and status == 200}
            check(encodings == {"gzip"}, "%s came with the encodings %s" % (name, encodings))
    except (Failure,) + DRIVER_ERRORS as failure:
        print("%s: FAILED in \"%s\": %s" % (engine, steps[-1] if steps else "the start", failure), flush=True)
        traceback.print_exc()
        return 1
    finally:
        for browser in browsers:
            browser.close()
        server.close()
        refusing.close()
    left = [pid for leader in bidi.started for pid in bidi.group_left(leader)]
    if left:
        print("%s: FAILED: processes of the browsers left running after the run: %s" % (engine, left))
        return 1
    print("%s: all %d steps passed" % (engine, len(steps)))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    # Ended from outside (a make stopped, a test's time-out): the browsers
    # are closed on the way out, as at a failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(run(*sys.argv[1:]))
