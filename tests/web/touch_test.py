"""The page on phones, tablets and scaled screens, in Debian's headless
chromium with touch emulation and device metrics, driven through the DevTools
protocol with real touch, mouse and key events.

    touch_test.py WEB_DIR GOLDEN_DIR

WEB_DIR is the folder `make web` lays out, served here on the loopback;
GOLDEN_DIR holds the desktop's reviewed screens. Each step prints a line; the
first failure ends the run with status 1.
"""

import base64
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402
import png  # noqa: E402
from browser_test import Failure, check  # noqa: E402

# Windows of every kind: CSS width and height, device pixels per CSS pixel,
# and whether it is a touch device.
WINDOWS = [
    ("phone", 390, 844, 3, True),
    ("phone, landscape", 844, 390, 3, True),
    ("tablet", 820, 1180, 2, True),
    ("laptop at 125%", 1536, 864, 1.25, False),
    ("laptop at 150%", 1280, 720, 1.5, False),
    ("short window", 800, 500, 1, False),
    ("full HD", 1920, 1080, 1, False),
    ("1280x1024", 1280, 1024, 1, False),
    ("1000x800", 1000, 800, 1, False),
    ("2000x1600", 2000, 1600, 1, False),
    ("2000x1000", 2000, 1000, 1, False),
    ("700x400", 700, 400, 1, False),
]
# The windows where no whole scale leaves room for the page's other parts.
SMOOTHED = ("short window", "700x400")
# One window at every device-pixel ratio.
RATIOS = [1, 1.25, 1.5, 2, 3]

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
        left, top, width, height = self.box("screen")
        self.touch(left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 480)

    def tap_element(self, selector):
        box = self.session.evaluate(
            "(() => { const e = document.querySelector(%r); if (!e || !e.offsetParent) return null;"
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

    def sharp_scale(self, ratio):
        """The whole number of device pixels that each picture pixel takes, when
        a patch of the picture's top left corner shows in the browser's own
        screenshot as exact squares of that many device pixels; else None."""
        left, top, width, height = self.box("screen")
        scale = round(width * ratio / 640)
        if scale < 1 or abs(width * ratio - 640 * scale) > 0.05 or abs(height * ratio - 480 * scale) > 0.05:
            return None
        margin, patch_w, patch_h = 3, 64, 48
        x0, y0 = round(left * ratio) - margin, round(top * ratio) - margin
        shot = self.session.call("Page.captureScreenshot", format="png", clip=dict(
            x=x0 / ratio, y=y0 / ratio, width=(patch_w * scale + 2 * margin) / ratio,
            height=(patch_h * scale + 2 * margin) / ratio, scale=1))
        shot_w, shot_h, rgb = png.read(base64.b64decode(shot["data"]))
        canvas = self.canvas()
        # Each picture row as device pixels: every pixel `scale` times.
        rows = [b"".join(canvas[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3] * scale for x in range(patch_w))
                for y in range(patch_h)]
        length = patch_w * scale * 3
        # The picture's device pixels begin within the margin of where the
        # layout says.
        for oy in range(2 * margin + 1):
            for ox in range(2 * margin + 1):
                if oy + patch_h * scale > shot_h or ox + patch_w * scale > shot_w:
                    continue
                if all(rgb[((oy + dy) * shot_w + ox) * 3:((oy + dy) * shot_w + ox) * 3 + length] == rows[dy // scale]
                       for dy in range(patch_h * scale)):
                    return scale
        return None

    def keep_screenshot(self, name):
        """With OBROBKA_TOUCH_SHOTS naming a folder, the window's screenshot
        is kept there, for a look."""
        folder = os.environ.get("OBROBKA_TOUCH_SHOTS")
        if not folder:
            return
        base = "".join(c if c.isalnum() else "-" for c in name).strip("-")
        with open(os.path.join(folder, base + ".png"), "wb") as f:
            f.write(self.session.screenshot_png())

    def inside(self):
        """Whether the whole picture lies inside the window, with nothing of
        the page beyond the scrollable area."""
        return self.session.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const root = document.documentElement;
            return r.left >= 0 && r.top >= 0 && r.right <= root.clientWidth + 0.01 &&
                   r.bottom <= innerHeight + 0.01 && root.scrollWidth <= root.clientWidth;
        })()""")


def run(web_dir, goldens):
    server = browser_test.Server(web_dir)
    steps = []

    def step(name):
        steps.append(name)
        print("touch: " + name, flush=True)

    try:
        with cdp.Browser() as browser:
            page = TouchPage(browser, server.url, goldens)
            session = page.session

            def emulate(width, height, ratio, touch):
                session.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                             deviceScaleFactor=ratio, mobile=touch)
                session.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

            for name, width, height, ratio, touch in WINDOWS:
                step("%s (%dx%d at %gx): the whole picture in the window, in whole device pixels where they fit"
                     % (name, width, height, ratio))
                emulate(width, height, ratio, touch)
                page.open()
                check(page.inside(), "the picture is not wholly inside the window: %s" % page.box("screen"))
                box = page.box("screen")
                scale = page.sharp_scale(ratio)
                # Only a window too low for 480 device pixels beside or
                # below the rest has a smoothed picture.
                if name in SMOOTHED:
                    check(box[2] >= 0.6 * min(width, height * 4 / 3), "the smoothed picture is small: %s" % box)
                else:
                    check(scale is not None, "the picture is not in whole device pixels: %s" % box)
                key_bar = session.evaluate("!document.getElementById('key-bar').hidden")
                check(key_bar == touch, "the key bar is %s on a %s device" % ("shown" if key_bar else "hidden",
                                                                              "touch" if touch else "mouse"))
                page.keep_screenshot(name)

            step("Full screen takes the page, not the bare canvas, and the picture in it keeps the same rule")
            emulate(1280, 720, 1.5, False)
            page.open()
            page.click("full-screen")
            page.wait_until("document.fullscreenElement === document.body", "the page in full screen")
            check(page.inside() and page.sharp_scale(1.5) is not None,
                  "the picture in full screen is not whole in the window: %s" % page.box("screen"))
            page.click("full-screen")
            page.wait_until("document.fullscreenElement === null", "the page out of full screen")

            step("at device-pixel ratios %s the picture is a whole multiple of 640x480 device pixels" % RATIOS)
            for ratio in RATIOS:
                emulate(1280, 900, ratio, False)
                page.open()
                check(page.sharp_scale(ratio) is not None, "not in whole device pixels at %gx: %s"
                      % (ratio, page.box("screen")))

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

            step("data entry by touch: the key bar's p, the numbers committed into the entry line")
            page.tap_key("p")
            page.commit("4")
            page.wait_until("document.activeElement === document.getElementById('entry-line')", "the entry line")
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
                const canvas = document.getElementById('screen');
                return region.getAttribute('aria-live') === 'polite' && canvas.getAttribute('aria-label') !== '' &&
                       canvas.getAttribute('aria-describedby') === 'screen-text'; })()"""),
                  "the live region or the canvas's name is missing")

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

            session.evaluate("document.getElementById('screen').focus()")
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
            session.evaluate("document.getElementById('screen').focus()")
            session.key("p")
            page.wait_until("!document.getElementById('entry-line').hidden", "data entry")
            session.evaluate("document.getElementById('screen').focus()")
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
    print("touch: all %d steps passed" % len(steps))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
