"""The hostile tables in the page, in Debian's headless chromium through the
DevTools protocol: each table of tests/tables pasted (Ctrl+V, the text on
the browser's clipboard) and dropped at the count prompt, beside the
desktop's --report of the same file. A table --report takes gives the same
pass, copied byte for byte as --report appends it; one it refuses changes
nothing, and the page's status line gives --report's reason, by line and
column.

    tables_test.py WEB_DIR GOLDEN_DIR DESKTOP_PROGRAM

A table that is not UTF-8 (a code page's bytes, UTF-16) cannot be a
browser's clipboard text: it is dropped only. Each step prints a line; the
first failure ends the run with status 1.
"""

import json
import os
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import app_test  # noqa: E402
import browser_test  # noqa: E402
import cdp  # noqa: E402
import host_server  # noqa: E402
from browser_test import Failure, check  # noqa: E402

TABLES = os.path.join(app_test.SOURCE, "tests", "tables")


def wait(condition, what, timeout=10):
    deadline = time.monotonic() + timeout
    while not condition():
        check(time.monotonic() < deadline, what)
        time.sleep(0.02)


def run(web_dir, goldens, program):
    program = os.path.abspath(program)
    steps = []

    def step(name):
        steps.append(name)
        print("tables: " + name, flush=True)

    server = host_server.Server(web_dir, latency_ms=0, gzip=True)
    try:
        with cdp.Browser() as browser, tempfile.TemporaryDirectory(prefix="obrobka-tables-") as scratch:
            app = app_test.App(browser, server.url, goldens)
            session = app.session
            session.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                         origin=server.url.rstrip("/"))

            def paste(text):
                session.evaluate("navigator.clipboard.writeText(%s)" % json.dumps(text),
                                 await_promise=True)
                session.call("Input.dispatchKeyEvent", type="rawKeyDown", key="v", code="KeyV",
                             windowsVirtualKeyCode=86, modifiers=2, commands=["paste"])
                session.call("Input.dispatchKeyEvent", type="keyUp", key="v", code="KeyV",
                             windowsVirtualKeyCode=86, modifiers=2)

            def at_count_prompt():
                return not app.graphics() and session.evaluate("obrobkaPage.waitingForKey") and \
                    "Vvedit kilkist" in session.evaluate("document.getElementById('screen-text').textContent")

            step("the page started; the count prompt")
            app.open()
            app.to_menu()
            app.count_beeps()
            prompt = app.count_prompt()
            names = sorted(os.listdir(TABLES))
            check(len(names) >= 60, "only %d hostile tables" % len(names))
            expected = []
            counted = {"taken": 0, "refused": 0, "dropped only": 0}
            step("%d tables, each pasted and dropped: the pass of --report, or its refusal" % len(names))
            for name in names:
                with open(os.path.join(TABLES, name), "rb") as f:
                    data = f.read()
                reports, said = app_test.desktop(program, scratch, name, data)
                taken = len(reports) == 1
                if not taken:
                    check(said.startswith("obrobka: %s: " % name), "--report of %s: %r" % (name, said))
                reason = said[len("obrobka: %s: " % name):]
                try:
                    text = data.decode("utf-8")
                except UnicodeDecodeError:
                    text = None
                    counted["dropped only"] += 1
                path = os.path.join(scratch, name)
                with open(path, "wb") as f:
                    f.write(data)
                ways = (["pasted"] if text is not None else []) + ["dropped"]
                for way in ways:
                    what = "%s, %s" % (name, way)
                    beeps = app.beeps()
                    stored = session.evaluate("obrobkaPage.results.stored")
                    if way == "pasted":
                        paste(text)
                    else:
                        app.drop_data(path)
                    if not taken:
                        app.wait_until("window.beeps > %d" % beeps, "the beep of the refused " + what)
                        shown = app.message()
                        wanted = ("The paste is refused: " if way == "pasted" else name + ": ") + reason
                        check(shown == wanted, "%s: the status line says %r, --report %r" % (what, shown, reason))
                        check(app.same_text_screen(app.canvas(), prompt), "%s changed the count prompt" % what)
                        counted["refused"] += 1
                        continue
                    wait(app.graphics, "no results screen for " + what, timeout=30)
                    session.key("c")
                    app.wait_until("obrobkaPage.results.stored > %d" % stored, "the report of %s stored" % what)
                    session.key(" ")
                    # Enter on "Next processing of array", under the arrow.
                    session.key("Enter")
                    wait(at_count_prompt, "no count prompt after " + what)
                    expected.append(reports[0])
                    counted["taken"] += 1
            session.key("0")
            session.key("Enter")
            app.wait_for_screen("main_menu.png")
            step("Obrob.txt holds the reports of the tables taken, pasted then dropped, each --report's own")
            stored = browser_test.split_reports(app.download("download-results", r"Obrob\.txt"))
            check(len(stored) == len(expected), "%d reports stored, %d expected" % (len(stored), len(expected)))
            for index, (got, wanted) in enumerate(zip(stored, expected)):
                check(got == wanted, "report %d differs from --report's: %r, not %r" % (index + 1, got, wanted))
            print("tables: %(taken)d passes taken, %(refused)d refusals, %(dropped only)d tables not UTF-8 dropped "
                  "only" % counted, flush=True)
    except (Failure, cdp.CdpError, OSError) as failure:
        print("tables: FAILED in \"%s\": %s" % (steps[-1] if steps else "the start", failure), flush=True)
        traceback.print_exc()
        return 1
    finally:
        server.close()
    print("tables: all %d steps passed" % len(steps))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
