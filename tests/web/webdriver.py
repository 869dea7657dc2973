"""A small classic-WebDriver client for WebKit: webkit2gtk-driver's
WebKitWebDriver driving WebKitGTK's MiniBrowser under an Xvfb of its own,
over HTTP (urllib); real keys and clicks through the Actions API, a new
window for each further tab.

MiniBrowser is not on the PATH: it is found in the file list of the WebKitGTK
library that the driver's package depends on (webkit2gtk-4.1 on Debian 12,
and whichever the release's driver takes). The driver, the browser and the
display run in process groups of their own, which closing ends whole, also
when the browser failed to start; the browser's data folder goes with them.
"""

import base64
import glob
import itertools
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from bidi import Input, end_group, start_group


class WebDriverError(RuntimeError):
    pass


# The number of each script run, in every tab and window.
EVALUATIONS = itertools.count(1)


def minibrowser():
    """MiniBrowser's path, from the installed packages' file lists."""
    if os.environ.get("MINIBROWSER"):
        return os.environ["MINIBROWSER"]
    try:
        depends = subprocess.run(["dpkg-query", "-W", "-f=${Depends}", "webkit2gtk-driver"], capture_output=True,
                                 text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        depends = ""
    for package in re.findall(r"(libwebkit[\w.+-]*)", depends):
        files = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True).stdout.split()
        found = [f for f in files if f.endswith("/MiniBrowser") and os.access(f, os.X_OK)]
        if found:
            return found[0]
    found = sorted(glob.glob("/usr/lib/*/webkit*gtk*/MiniBrowser"))
    if found:
        return found[-1]
    raise WebDriverError("no MiniBrowser: install webkit2gtk-driver (scripts/deps.sh test)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_xvfb():
    """A display of its own (Xvfb picks a free number): (process, DISPLAY)."""
    read, write = os.pipe()
    try:
        process = start_group(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write,))
    finally:
        os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        end_group(process)
        raise WebDriverError("Xvfb did not start")
    return process, ":" + number


class WebKit:
    """Starts Xvfb, WebKitWebDriver and, through a session, MiniBrowser with
    fresh data folders; `tab` is its first window, `new_tab()` opens
    another; downloads land in `downloads`."""

    def __init__(self, start_timeout=60):
        self.display = self.driver = None
        self.session = None
        self.current = None
        self.home = tempfile.mkdtemp(prefix="obrobka-webkit-")
        try:
            browser = minibrowser()
            self.display, display = start_xvfb()
            # The browser keeps its data under the home and XDG folders:
            # fresh ones, and no other session's display.
            env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
            env.update(DISPLAY=display, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                       XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                       XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                       XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"))
            os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
            # MiniBrowser saves a download, unasked, in the desktop's
            # download folder: this one.
            self.downloads = os.path.join(self.home, "downloads")
            os.mkdir(self.downloads)
            os.mkdir(env["XDG_CONFIG_HOME"])
            with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
                f.write('XDG_DOWNLOAD_DIR="%s"\n' % self.downloads)
            port = free_port()
            self.base = "http://127.0.0.1:%d" % port
            self.driver = start_group(["WebKitWebDriver", "--host=127.0.0.1", "--port=%d" % port], env=env)
            deadline = time.monotonic() + start_timeout
            while True:
                try:
                    self.request("GET", "/status", timeout=max(0.01, min(5, deadline - time.monotonic())))
                    break
                except (OSError, WebDriverError):
                    if self.driver.poll() is not None:
                        raise WebDriverError("WebKitWebDriver ended at its start, with status %s"
                                             % self.driver.returncode)
                    if time.monotonic() > deadline:
                        raise WebDriverError("WebKitWebDriver did not answer within %s s" % start_timeout)
                    time.sleep(0.05)
            options = {"binary": browser, "args": ["--automation"]}
            try:
                created = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
                    "webkitgtk:browserOptions": options, "pageLoadStrategy": "normal",
                    "unhandledPromptBehavior": "ignore"}}}, timeout=max(0.01, deadline - time.monotonic()))
            except OSError as error:
                raise WebDriverError("MiniBrowser did not start within %s s: %s" % (start_timeout, error))
            self.session = created["sessionId"]
            self.call("POST", "/timeouts", {"script": 60000, "pageLoad": 120000})
            handle = self.call("GET", "/window")
            self.current = handle
            self.tab = Tab(self, handle)
        except BaseException:
            self.close()
            raise

    def request(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.load(response)
        except urllib.error.HTTPError as error:
            try:
                value = json.load(error).get("value", {})
            except ValueError:
                value = {}
            raise WebDriverError("%s %s: %s: %s" % (method, path, value.get("error", error.code),
                                                    value.get("message", "")))
        return answer.get("value")

    def call(self, method, path, body=None):
        """A command of the session."""
        return self.request(method, "/session/%s%s" % (self.session, path), body)

    def close(self):
        try:
            if self.session is not None:
                try:
                    self.request("DELETE", "/session/" + self.session, timeout=30)
                except (OSError, WebDriverError):
                    pass
        finally:
            self.session = None
            try:
                end_group(self.driver)
            finally:
                self.driver = None
                end_group(self.display)
                self.display = None
                shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def new_tab(self):
        """Another window of the same browser, and so of its storage: a
        window rather than a tab, since MiniBrowser takes the pointer's
        actions only in a page it shows."""
        handle = self.call("POST", "/window/new", {"type": "window"})["handle"]
        return Tab(self, handle)

    def switch(self, handle):
        if self.current != handle:
            self.call("POST", "/window", {"handle": handle})
            self.current = handle
            self.focus()

    def has_focus(self):
        """Whether the current window's document has the focus; on a loaded
        machine WebKitWebDriver now and then answers a script with an
        "unknown error" (its result not parsed), which is asked again."""
        try:
            return self.call("POST", "/execute/sync", {"script": "return document.hasFocus();", "args": []})
        except WebDriverError as error:
            if "unknown error" not in str(error):
                raise
            return False

    def focus(self):
        """Gives the current window the keyboard's focus. With no window
        manager on the display, a window switched to stays without it, and
        WebKitWebDriver then now and then fails its keys ("unknown error");
        a window unmapped and mapped again gets it."""
        deadline = time.monotonic() + 10
        while not self.has_focus():
            if time.monotonic() > deadline:
                raise WebDriverError("the window switched to does not get the keyboard's focus")
            rect = self.call("GET", "/window/rect")
            self.call("POST", "/window/minimize", {})
            self.call("POST", "/window/rect", {key: rect[key] for key in ("x", "y", "width", "height")})
            time.sleep(0.1)


class Tab(Input):
    def __init__(self, browser, handle):
        self.browser = browser
        self.handle = handle

    def call(self, method, path, body=None):
        self.browser.switch(self.handle)
        return self.browser.call(method, path, body)

    def navigate(self, url):
        self.call("POST", "/url", {"url": url})

    def reload(self):
        self.call("POST", "/refresh", {})

    def activate(self):
        self.browser.switch(self.handle)

    def close(self):
        """Closes the window; the session goes on in one of the others (a
        new window needs a current one)."""
        left = self.call("DELETE", "/window")
        self.browser.current = None
        if left:
            self.browser.switch(left[0])

    # A script's run and the reading of its answer are two calls. On a
    # loaded machine WebKitWebDriver now and then answers a call with an
    # "unknown error" (its result not parsed) whether the script ran or not:
    # the mark that a run leaves first tells which, so that no script runs
    # twice, and the answer, kept in the page, may be read again.
    RUN = """const done = arguments[arguments.length - 1];
    const runs = window.testEvaluations || (window.testEvaluations = {});
    runs[%(number)d] = {running: true};
    (async () => JSON.stringify(await (
%(expression)s
    ) ?? null))().then(v => { runs[%(number)d] = {value: v}; },
                       e => { runs[%(number)d] = {error: String(e && e.stack || e)}; }).then(() => done(true));"""
    ANSWER = "const runs = window.testEvaluations; return runs && runs[%d] || null;"
    FORGET = "delete window.testEvaluations[%d]; return true;"

    def evaluate(self, expression):
        """The expression's value, its promise awaited, through JSON."""
        number = next(EVALUATIONS)
        run = {"script": self.RUN % {"number": number, "expression": expression}, "args": []}
        try:
            self.call("POST", "/execute/async", run)
        except WebDriverError as error:
            if "unknown error" not in str(error):
                raise
            if self.answer(number) is None:
                self.call("POST", "/execute/async", run)
        deadline = time.monotonic() + 60
        while True:
            answer = self.answer(number)
            if answer is None:
                raise WebDriverError("%s: the page kept no answer (it was left)" % expression.strip()[:200])
            if not answer.get("running"):
                break
            if time.monotonic() > deadline:
                raise WebDriverError("%s: no answer within 60 s" % expression.strip()[:200])
            time.sleep(0.05)
        self.again_if_unparsed(lambda: self.call("POST", "/execute/sync", {"script": self.FORGET % number, "args": []}))
        if "error" in answer:
            raise WebDriverError("%s: %s" % (expression.strip()[:200], answer))
        return json.loads(answer["value"])

    def answer(self, number):
        return self.again_if_unparsed(
            lambda: self.call("POST", "/execute/sync", {"script": self.ANSWER % number, "args": []}))

    @staticmethod
    def again_if_unparsed(read):
        """A call that only reads, asked again (twice at most) when the
        driver answers it with an "unknown error"."""
        for attempt in range(3):
            try:
                return read()
            except WebDriverError as error:
                if "unknown error" not in str(error) or attempt == 2:
                    raise
                time.sleep(0.3)

    # What the page has seen of the input so far: its keydown and
    # pointerdown events, counted from the first look on each page.
    SEEN = """if (window.inputSeen === undefined) {
        window.inputSeen = 0;
        for (const kind of ['keydown', 'pointerdown']) addEventListener(kind, () => window.inputSeen++, true);
    }
    return window.inputSeen;"""

    def size(self, width, height):
        """The window made width x height pixels, its frame included."""
        self.call("POST", "/window/rect", {"width": width, "height": height})

    def screenshot(self):
        """The viewport as the browser shows it, a PNG of device pixels."""
        return base64.b64decode(self.call("GET", "/screenshot"))

    def input_seen(self):
        """The count (a read, asked again when the driver fails it)."""
        return self.again_if_unparsed(lambda: self.call("POST", "/execute/sync", {"script": self.SEEN, "args": []}))

    def actions(self, *sources):
        """Performs the action sequences. On a loaded machine WebKitWebDriver
        now and then answers a sequence with an "unknown error" before the
        page has seen any of it; such a sequence is sent again (twice at
        most), never one of which the page saw an event, which would press a
        key twice."""
        for attempt in range(3):
            seen = self.input_seen()
            try:
                self.call("POST", "/actions", {"actions": list(sources)})
                break
            except WebDriverError as error:
                if "unknown error" not in str(error) or attempt == 2:
                    raise
                time.sleep(0.3)
                self.browser.focus()
                if self.input_seen() != seen:
                    raise
        self.call("DELETE", "/actions")
