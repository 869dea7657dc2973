"""The page on phones, tablets and scaled screens, in Debian's headless
chromium with touch emulation and device metrics, driven through the DevTools
protocol with real touch, mouse and key events.

    touch_test.py WEB_DIR GOLDEN_DIR [one-file]

WEB_DIR is the folder `make web` lays out, served here on the loopback;
GOLDEN_DIR holds the desktop's reviewed screens. With one-file, the same
steps with obrobka.html, the page in one file, alone in a folder and
opened by its file:// address, as from a file manager. Each step prints a line; the
first failure ends the run with status 1.
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402
import layout  # noqa: E402
from browser_test import Failure, check  # noqa: E402

# Windows of every kind: CSS width and height, device pixels per CSS pixel,
# and whether it is a touch device. A browser's zoom gives the page what a
# window of fewer CSS pixels, each of more device pixels, gives it: a
# full-HD window zoomed to 125% is 1536x750 CSS pixels at 1.25.
WINDOWS = [
    ("phone", 390, 844, 3, True),
    ("phone, landscape", 844, 390, 3, True),
    ("small phone", 360, 640, 2, True),
    ("tablet", 820, 1180, 2, True),
    ("laptop at 125%", 1536, 730, 1.25, False),
    ("laptop at 150%", 1280, 600, 1.5, False),
    ("laptop of 1366x768", 1366, 657, 1, False),
    ("full HD", 1920, 937, 1, False),
    ("full HD zoomed to 125%", 1536, 750, 1.25, False),
    ("full HD zoomed to 200%", 960, 468, 2, False),
    ("short window", 800, 500, 1, False),
    ("1280x1024", 1280, 1024, 1, False),
    ("700x400", 700, 400, 1, False),
]

# The pass typed by touch: its results screen is the desktop's golden.
PAIRS = [(1.0, 2.0), (2.0, 4.0), (3.0, 5.0), (4.0, 5.0)]


class TouchPage(browser_test.Page):
    def box(self, element_id):
        return self.session.evaluate(
            "(() => { const r = document.getElementById('%s').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()" % element_id)

    def touch(self, x, y):
        """A tap of one finger at a point of the window."""
        self.session.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.session.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap_picture(self, x, y):
        """A tap at (x, y) of the 640x480 picture, wherever the page shows it."""
        left, top, width, height = self.box("screen-view")
        self.touch(left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 480)

    def tap_element(self, selector):
        """A tap on an element, brought into view first (the page's panel
        scrolls where its room is short)."""
        box = self.session.evaluate(
            "(() => { const e = document.querySelector(%r); if (!e || !e.offsetParent) return null;"
            " e.scrollIntoView({block: 'nearest'});"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"
            % selector)
        check(box is not None, "%s is not shown" % selector)
        self.touch(box[0], box[1])

    def tap_key(self, key):
        self.tap_element('#key-bar button[data-key="%s"]' % key)

    def entry_shown(self):
        return self.session.evaluate("!document.getElementById('entry-line').hidden")

    def commit(self, text):
        """Text committed into the entry line, as a device's keyboard or its
        input method commits it, then the key bar's Enter."""
        self.wait_until("!document.getElementById('entry-line').hidden", "the entry line")
        self.tap_element("#entry-line")
        self.wait_until("document.activeElement === document.getElementById('entry-line')",
                        "the entry line with the focus")
        self.session.call("Input.insertText", text=text)
        self.tap_key("Enter")

    def fits(self, where):
        """The picture in the window, sharp, seen in the browser's own
        screenshot; its share of the largest 4:3 box the window holds."""
        shown = self.session.evaluate(layout.LAYOUT)
        share = layout.placed(shown, where)
        screenshot = self.session.screenshot_png()
        phases = [self.canvas()]
        # In data entry the cursor blinks every 267 ms, and a screenshot of a
        # phone's many device pixels takes longer: it may hold either phase.
        # Both are read, and the screenshot must be one of them.
        if self.entry_shown():
            deadline = time.monotonic() + 1
            while len(phases) < 2 and time.monotonic() < deadline:
                time.sleep(0.05)
                canvas = self.canvas()
                if canvas != phases[0]:
                    phases.append(canvas)
        failures = []
        for canvas in phases:
            try:
                layout.sharp(screenshot, shown, canvas, where)
                return share
            except Failure as failure:
                failures.append(failure)
        raise failures[0]

    def wait_rendered(self, expression, what, timeout=10):
        """Waits for a condition that headless chromium meets only when it
        next renders the page (a media query's change, a resize of the
        emulated window), which a screenshot makes it do; a shown window
        renders anyway."""
        deadline = time.monotonic() + timeout
        while not self.session.evaluate(expression):
            check(time.monotonic() < deadline, "waited in vain for " + what)
            self.session.screenshot_png()

    def in_window(self, element_id):
        """Whether an element lies wholly inside the window."""
        return self.session.evaluate("""(() => {
            const r = document.getElementById('%s').getBoundingClientRect();
            return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= document.documentElement.clientWidth + 0.01
                && r.bottom <= innerHeight + 0.01; })()""" % element_id)

    def controls_reachable(self):
        """Every control of the page shown can be brought into the window
        (the panel scrolls within itself, the page never); the ids of those
        that cannot."""
        return self.session.evaluate("""(() => {
            const panel = document.getElementById('panel');
            const out = [];
            for (const e of document.querySelectorAll('#panel button, #panel input')) {
                if (!e.getClientRects().length) continue;
                e.scrollIntoView({block: 'nearest', inline: 'nearest'});
                const r = e.getBoundingClientRect();
                // (A panel scrolls by whole pixels: a fraction may stay out.)
                if (r.left < -1 || r.top < -1 || r.right > document.documentElement.clientWidth + 1 ||
                    r.bottom > innerHeight + 1 || scrollX || scrollY) {
                    out.push(e.id || e.dataset.key || e.textContent);
                }
            }
            panel.scrollTop = 0;
            return out; })()""")

    def keep_screenshot(self, name):
        """With OBROBKA_TOUCH_SHOTS naming a folder, the window's screenshot
        is kept there, for a look."""
        folder = os.environ.get("OBROBKA_TOUCH_SHOTS")
        if not folder:
            return
        base = "".join(c if c.isalnum() else "-" for c in name).strip("-")
        with open(os.path.join(folder, base + ".png"), "wb") as f:
            f.write(self.session.screenshot_png())


def run(web_dir, goldens, mode=None):
    server = browser_test.Server(web_dir)
    folder = tempfile.mkdtemp(prefix="obrobka-touch-")
    address = server.url
    if mode == "one-file":
        shutil.copy(os.path.join(web_dir, "obrobka.html"), folder)
        address = "file://" + os.path.join(folder, "obrobka.html")
    elif mode is not None:
        sys.exit(__doc__)
    steps = []

    def step(name):
        steps.append(name)
        print("touch: " + name, flush=True)

    try:
        with cdp.Browser() as browser:
            page = TouchPage(browser, address, goldens)
            session = page.session

            def emulate(width, height, ratio, touch):
                session.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                             deviceScaleFactor=ratio, mobile=touch)
                session.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

            for name, width, height, ratio, touch in WINDOWS:
                step("%s (%dx%d at %gx): the picture fills the window less the page's other parts, sharp, and "
                     "every control can be reached" % (name, width, height, ratio))
                emulate(width, height, ratio, touch)
                page.open()
                share = page.fits(name)
                key_bar = session.evaluate("!document.getElementById('key-bar').hidden")
                check(key_bar == touch, "the key bar is %s on a %s device" % ("shown" if key_bar else "hidden",
                                                                              "touch" if touch else "mouse"))
                check(page.controls_reachable() == [], "controls out of reach: %s" % page.controls_reachable())
                if name == "phone":
                    check(share > 0.99, "on the phone in portrait the picture does not span the width: %.3f" % share)
                page.keep_screenshot(name)

            step("the ratio of device pixels changes without a resize (another monitor): the picture is fitted anew")
            emulate(1366, 657, 1, False)
            page.open()
            before = session.evaluate("document.getElementById('screen-view').width")
            session.evaluate("window.resized = 0; addEventListener('resize', () => window.resized++)")
            emulate(1366, 657, 2, False)
            # (Headless chromium tells of a second change of the ratio no more.)
            page.wait_rendered("document.getElementById('screen-view').width > %d" % before,
                               "the picture fitted anew at the ratio 2")
            page.fits("1366x657, its ratio changed from 1 to 2")
            check(session.evaluate("window.resized") == 0, "the window was resized: not the ratio alone changed")

            step("Full screen takes the page, not the bare canvas, and the picture in it keeps the same rule")
            emulate(1280, 600, 1.5, False)
            page.open()
            page.click("full-screen")
            page.wait_until("document.fullscreenElement === document.body", "the page in full screen")
            page.fits("full screen")
            page.click("full-screen")
            page.wait_until("document.fullscreenElement === null", "the page out of full screen")

            step("Whole pixels: exact squares of the largest whole scale, kept over a reload, and back to sharp")
            page.click("whole-pixels")
            page.wait_until("document.getElementById('screen-view').width === 640", "the picture in whole pixels")
            shown = session.evaluate(layout.LAYOUT)
            check(layout.whole_pixels(session.screenshot_png(), shown, page.canvas(), "whole pixels") == 1,
                  "not one device pixel a picture pixel at 1280x600 at 1.5x")
            emulate(1920, 937, 1, False)
            page.open()
            check(session.evaluate("document.getElementById('whole-pixels').getAttribute('aria-pressed')") == "true",
                  "the choice of whole pixels is not kept over a reload")
            shown = session.evaluate(layout.LAYOUT)
            check(layout.whole_pixels(session.screenshot_png(), shown, page.canvas(), "whole pixels, full HD") == 1,
                  "not in whole pixels after the reload")
            emulate(1900, 1300, 1, False)
            page.wait_rendered("document.getElementById('screen-view').width === 1280", "the picture at scale 2")
            shown = session.evaluate(layout.LAYOUT)
            check(layout.whole_pixels(session.screenshot_png(), shown, page.canvas(), "whole pixels, 1900x1300") == 2,
                  "not at scale 2 in 1900x1300")
            page.click("whole-pixels")
            page.wait_until("document.getElementById('screen-view').width > 1280", "the picture sharp again")
            page.fits("sharp again, 1900x1300")
            check(session.evaluate("localStorage.getItem('obrobka-whole-pixels')") == "0",
                  "the return to sharp is not kept")

            step("a phone in landscape in data entry: the whole picture and the entry line in view together")
            emulate(844, 390, 3, True)
            page.open()
            page.tap_picture(320, 240)
            page.wait_for_screen("main_menu.png")
            page.tap_key("p")
            page.wait_until("!document.getElementById('entry-line').hidden", "the entry line")
            page.fits("landscape data entry")
            check(page.in_window("entry-line"), "the entry line is not in view beside the picture")
            check(page.controls_reachable() == [], "controls out of reach: %s" % page.controls_reachable())
            page.keep_screenshot("phone, landscape, data entry")

            step("a phone, by touch alone: a tap at the welcome picture is a key")
            emulate(390, 844, 3, True)
            page.open()
            check(not page.entry_shown(), "the entry line is shown at the welcome picture")
            page.tap_picture(320, 240)
            page.wait_for_screen("main_menu.png")
            check(not page.entry_shown(), "the entry line is shown at the menu")

            step("in the viewer a tap turns the page; at the information box a tap is a key")
            page.tap_key("t")
            page.wait_for_screen("viewer_theory_page1.png", cursor_rows=4)
            first = page.canvas()
            page.tap_picture(320, 240)
            page.wait_for_change(first, "a tap did not turn the theory's page")
            page.tap_key("Escape")
            page.wait_for_screen("main_menu.png")
            page.tap_key("i")
            page.wait_for_screen("information_box.png")
            page.tap_picture(5, 5)
            page.wait_for_screen("main_menu.png")

            step("data entry by touch: the key bar's p, the numbers committed into the entry line; the key bar's "
                 "minus and blank type, picture and entry line in view together")
            check(session.evaluate("""Array.from(document.querySelectorAll('#key-bar .entry-key'))
                .every((b) => !b.getClientRects().length)"""), "the key bar's minus and blank show outside data entry")
            page.tap_key("p")
            page.commit("4")
            page.wait_until("document.activeElement === document.getElementById('entry-line')", "the entry line")
            page.fits("portrait data entry")
            check(page.in_window("entry-line"), "the entry line is not in view below the picture")
            page.tap_key("-")
            session.call("Input.insertText", text="1")
            page.tap_key(" ")
            session.call("Input.insertText", text="2")
            page.wait_until("document.getElementById('screen-text').textContent.includes('x[1]=-1 2')",
                            "x[1]=-1 2 on the screen")
            check(session.evaluate("document.getElementById('entry-line').value") == "-1 2",
                  "the entry line does not follow the key bar's minus and blank")
            for _ in range(4):
                page.tap_key("Backspace")
            page.wait_until("document.getElementById('entry-line').value === ''", "the entry line emptied")
            session.call("Input.insertText", text="1")
            page.keep_screenshot("phone, data entry")
            session.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Backspace", code="Backspace",
                         windowsVirtualKeyCode=8)
            session.call("Input.dispatchKeyEvent", type="keyUp", key="Backspace", code="Backspace",
                         windowsVirtualKeyCode=8)
            page.commit(" ".join("%g" % x for x, _ in PAIRS))
            page.commit(" ".join("%g" % y for _, y in PAIRS))
            page.wait_for_screen("results_screen.png")
            check(not page.entry_shown(), "the entry line is shown at the results")
            page.keep_screenshot("phone, data entry done")

            step("the screen in words: the results' seven values and the correlation's words, Ukrainian marked")
            said = session.evaluate("""Array.from(document.querySelectorAll('#screen-text p'))
                .map(p => [p.textContent, p.lang])""")
            text = "\n".join(line for line, _ in said)
            for words in ("2.500000", "4.000000", "1.666667", "2.000000", "1.290994", "1.414214", "0.912871",
                          "\u0441\u0438\u043b\u044c\u043d\u043e\u044e", "\u043f\u0440\u044f\u043c\u043e\u044e",
                          "Results of processing", "Copy in the file"):
                check(words in text, "the screen's words lack %r: %s" % (words, said))
            check(all((lang == "uk") == any("\u0400" <= c <= "\u04ff" for c in line) for line, lang in said),
                  "lang=uk is not on the Cyrillic lines alone: %s" % said)
            check(session.evaluate("""(() => { const region = document.getElementById('screen-text');
                const view = document.getElementById('screen-view');
                return region.getAttribute('aria-live') === 'polite' && !!view.getAttribute('aria-label') &&
                       view.getAttribute('aria-describedby') === 'screen-text'; })()"""),
                  "the live region or the picture's name is missing")

            step("g Graph on the key bar: the correlation field, and a tap back to the results as they were")
            page.tap_key("g")
            page.wait_for_screen("plot_strong_direct.png")
            page.tap_picture(320, 100)
            page.wait_for_screen("results_screen.png")

            step("taps on the drawn buttons: Copy in the file, a tap at its notice, Exit to menu")
            page.tap_picture(100, 440)
            page.wait_for_screen("copy_notice.png")
            page.tap_picture(320, 100)
            page.wait_until("obrobkaPage.wake !== null", "the wait after the notice")
            page.tap_picture(520, 440)
            page.wait_for_screen("main_menu.png")

            step("the report downloaded by touch is exact")
            before = page.canvas()
            report = page.download("download-results", r"Obrob\.txt", lambda name: page.tap_element("#" + name))
            check(browser_test.split_reports(report) == [browser_test.report_body(PAIRS, browser_test.PASTED_RESULTS)],
                  "the report is not the worked-out one: %r" % report)
            check(page.canvas() == before, "the download's tap reached the program")

            step("P with the Ukrainian layout (KeyP typing \u0437) opens data entry")
            emulate(1280, 900, 1, False)
            page.open()
            page.to_menu()
            session.call("Input.dispatchKeyEvent", type="keyDown", key="\u0437", code="KeyP",
                         windowsVirtualKeyCode=80, text="\u0437", unmodifiedText="\u0437")
            session.call("Input.dispatchKeyEvent", type="keyUp", key="\u0437", code="KeyP", windowsVirtualKeyCode=80)
            page.wait_until("!document.getElementById('entry-line').hidden", "data entry after \u0437 on P")
            session.type("0\n")
            page.wait_for_screen("main_menu.png")

            step("the browser's keys stay the browser's; Tab leaves the picture at the menu, not in data entry")
            # Seen after the page's own handler: whether the browser may
            # still act on the key.
            session.evaluate("""(() => {
                window.keysLeft = [];
                window.addEventListener('keydown', (e) => window.keysLeft.push([e.key, e.defaultPrevented]));
            })()""")

            def left_to_browser(key, code, vk, modifiers=0):
                session.evaluate("window.keysLeft.length = 0")
                session.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                             windowsVirtualKeyCode=vk, modifiers=modifiers)
                session.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk,
                             modifiers=modifiers)
                seen = session.evaluate("window.keysLeft")
                check(len(seen) == 1, "the key %s did not reach the page once: %s" % (key, seen))
                return not seen[0][1]

            session.evaluate("document.getElementById('screen-view').focus()")
            for key, code, vk, modifiers in (("F5", "F5", 116, 0), ("f", "KeyF", 70, 2), ("F12", "F12", 123, 0),
                                             ("r", "KeyR", 82, 2), ("Backspace", "Backspace", 8, 0)):
                check(left_to_browser(key, code, vk, modifiers), "the page cancelled %s (modifiers %d)"
                      % (key, modifiers))
            for key, code, vk in (("ArrowDown", "ArrowDown", 40), ("ArrowUp", "ArrowUp", 38)):
                check(not left_to_browser(key, code, vk), "the page left %s to the browser at the menu" % key)
            page.wait_for_screen("main_menu.png")
            check(left_to_browser("Tab", "Tab", 9), "Tab was cancelled at the menu")
            page.wait_until("document.activeElement && document.activeElement.tagName === 'BUTTON'",
                            "Tab taking the focus to a control of the page")
            # A control takes Enter and Space itself: the key bar's toggle.
            session.evaluate("document.getElementById('show-keys').focus()")
            for name in ("Enter", " "):
                shown = session.evaluate("!document.getElementById('key-bar').hidden")
                session.key(name)
                page.wait_until("!document.getElementById('key-bar').hidden === %s" % ("false" if shown else "true"),
                                "the key bar's toggle by %r" % name)
            page.wait_for_screen("main_menu.png")
            session.evaluate("document.getElementById('screen-view').focus()")
            session.key("p")
            page.wait_until("!document.getElementById('entry-line').hidden", "data entry")
            session.evaluate("document.getElementById('screen-view').focus()")
            for key, code, vk in (("Tab", "Tab", 9), ("Backspace", "Backspace", 8)):
                check(not left_to_browser(key, code, vk), "%s was left to the browser in data entry" % key)
            check(left_to_browser("F5", "F5", 116), "F5 was cancelled in data entry")
            session.type("0\n")
            page.wait_for_screen("main_menu.png")
    except (Failure, cdp.CdpError) as failure:
        print("touch: FAILED in \"%s\": %s" % (steps[-1] if steps else "the start", failure), flush=True)
        return 1
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("touch: all %d steps passed" % len(steps))
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
