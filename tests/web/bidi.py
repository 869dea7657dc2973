"""A small WebDriver BiDi client for Debian's firefox-esr, headless: one
browser with a fresh profile, its tabs, real key and mouse input
(`input.performActions`), over Debian's python3-websocket.

The browser runs in a process group of its own, which closing ends whole,
also when the browser failed to start; the profile goes with it.
"""

import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

# A fresh profile's preferences: no first-run pages, updates, telemetry or
# lists fetched, downloads straight into the profile's downloads folder.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "app.update.auto": False,
    "app.update.disabledForTesting": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.alwaysOpenPanel": False,
    "browser.download.manager.showWhenStarting": False,
    "media.autoplay.default": 0,
}

# Keys by the names KeyboardEvent.key gives them: WebDriver's code points.
NAMED_KEYS = {
    "Enter": "\ue006", "Escape": "\ue00c", "Backspace": "\ue003", "Tab": "\ue004", "F1": "\ue031",
    "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015",
    "Shift": "\ue008", "Control": "\ue009",
}


class BidiError(RuntimeError):
    pass


def key_value(name):
    """WebDriver's value of a key: a named one ("Enter", "F1") or one
    character."""
    if name in NAMED_KEYS:
        return NAMED_KEYS[name]
    if len(name) != 1:
        raise ValueError("no such key: %r" % name)
    return name


def group_left(leader):
    """The processes still running (not zombies) of the process group, or
    of the session, that a process leads."""
    left = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if leader in (int(fields[2]), int(fields[3])) and fields[0] != "Z":
                left.append(int(entry))
    return left


# Every process group this harness started, in order: a test can see that
# none of them outlived its browser.
started = []


def start_group(command, **options):
    """Starts a command as the leader of a new session and process group."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True, **options)
    started.append(process.pid)
    return process


def end_group(process, grace=10):
    """Ends a process and every process of its group and session (which it
    leads): first asked, then killed, and waits until none is left."""
    if process is None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 10)):
        for pid in [process.pid] + group_left(process.pid):
            try:
                if pid == process.pid:
                    os.killpg(pid, sig)
                else:
                    os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + wait
        while True:
            process.poll()
            left = group_left(process.pid)
            if not left or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if not left:
            break
    process.wait()
    if left:
        raise RuntimeError("processes of the browser's group outlived SIGKILL: %s" % left)


class Input:
    """Real keys and clicks as WebDriver's action sequences, for a tab whose
    `actions` performs them (BiDi's and classic WebDriver's are the same)."""

    def key(self, name, modifiers=()):
        """One press and release of a key, with modifiers ("Control",
        "Shift") held around it."""
        value = key_value(name)
        held = [key_value(m) for m in modifiers]
        steps = ([{"type": "keyDown", "value": m} for m in held] + [{"type": "keyDown", "value": value},
                                                                   {"type": "keyUp", "value": value}]
                 + [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def type(self, text):
        """Every character of the text as its key ("\\n" as Enter), in one
        sequence of actions."""
        steps = []
        for c in text:
            value = key_value("Enter" if c == "\n" else c)
            steps += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def click_at(self, x, y):
        """A real mouse click at a point of the viewport."""
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                  {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})


class Firefox:
    """Starts firefox-esr headless with a fresh profile and opens a BiDi
    session; `tab` is its first tab, `new_tab()` opens another."""

    def __init__(self, binary=None, start_timeout=60):
        self.process = None
        self.socket = None
        self.next_id = 0
        self.profile = tempfile.mkdtemp(prefix="obrobka-firefox-")
        try:
            self.downloads = os.path.join(self.profile, "downloads")
            os.mkdir(self.downloads)
            preferences = dict(PREFERENCES, **{"browser.download.dir": self.downloads})
            with open(os.path.join(self.profile, "user.js"), "w") as f:
                for name, value in preferences.items():
                    f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
            binary = binary or os.environ.get("FIREFOX") or shutil.which("firefox-esr") or "firefox-esr"
            # Port 0: the browser takes a free one and writes it in the
            # profile. Its home is the profile's too: nothing of it lands in
            # the user's, and it starts where the user's home cannot be
            # written.
            home = os.path.join(self.profile, "home")
            os.mkdir(home)
            env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1", HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"))
            self.process = start_group(
                [binary, "--headless", "--no-remote", "--remote-debugging-port=0", "--profile", self.profile,
                 "about:blank"], env=env)
            port = self._port(start_timeout)
            # (No Origin header: firefox refuses a connection from a page.)
            self.socket = websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=60,
                                                      enable_multithread=False, suppress_origin=True)
            self.call("session.new", capabilities={"alwaysMatch": {"unhandledPromptBehavior": "ignore"}})
            contexts = self.call("browsingContext.getTree", maxDepth=0)["contexts"]
            self.tab = Tab(self, contexts[0]["context"])
        except BaseException:
            self.close()
            raise

    def _port(self, timeout):
        port_file = os.path.join(self.profile, "WebDriverBiDiServer.json")
        deadline = time.monotonic() + timeout
        while True:
            try:
                with open(port_file) as f:
                    return int(json.load(f)["ws_port"])
            except (OSError, ValueError, KeyError):
                pass
            if self.process.poll() is not None:
                raise BidiError("firefox ended at its start, with status %s" % self.process.returncode)
            if time.monotonic() > deadline:
                raise BidiError("firefox did not open its WebDriver BiDi port within %d s" % timeout)
            time.sleep(0.05)

    def close(self):
        try:
            if self.socket is not None:
                try:
                    self.call("browser.close")
                except (BidiError, OSError, websocket.WebSocketException):
                    pass
                self.socket.close()
        finally:
            self.socket = None
            end_group(self.process)
            self.process = None
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if message.get("type") == "error":
                    raise BidiError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})
            # (Events: none is subscribed to, and any other is let go.)

    def new_tab(self):
        """Another tab of the same profile, in front."""
        context = self.call("browsingContext.create", type="tab")["context"]
        return Tab(self, context)


class Tab(Input):
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context

    def navigate(self, url):
        self.browser.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def reload(self):
        self.browser.call("browsingContext.reload", context=self.context, wait="complete")

    def activate(self):
        self.browser.call("browsingContext.activate", context=self.context)

    def close(self):
        self.browser.call("browsingContext.close", context=self.context)

    def evaluate(self, expression):
        """The expression's value, its promise awaited, through JSON."""
        source = "(async () => JSON.stringify(await (\n%s\n) ?? null))()" % expression
        result = self.browser.call("script.evaluate", expression=source, target={"context": self.context},
                                   awaitPromise=True, resultOwnership="none")
        if result.get("type") != "success":
            details = result.get("exceptionDetails", {})
            raise BidiError("%s: %s" % (expression.strip()[:200], details.get("text", details)))
        return json.loads(result["result"]["value"])

    def actions(self, *sources):
        self.browser.call("input.performActions", context=self.context, actions=list(sources))

    def size(self, width, height):
        """The tab's viewport made width x height CSS pixels."""
        self.browser.call("browsingContext.setViewport", context=self.context,
                          viewport={"width": width, "height": height})

    def screenshot(self):
        """The viewport as the browser shows it, a PNG of device pixels."""
        shot = self.browser.call("browsingContext.captureScreenshot", context=self.context, origin="viewport")
        return base64.b64decode(shot["data"])
