"""A small DevTools-protocol client for Debian's headless chromium: one
browser with a fresh profile, one page, real input events."""

import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-port=0", "--remote-allow-origins=*", "--window-size=1280,1024",
]


class CdpError(RuntimeError):
    pass


class Browser:
    """Starts chromium; `page` is the DevTools session of its one tab."""

    def __init__(self, chromium=None, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="obrobka-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        binary = chromium or os.environ.get("CHROMIUM") or shutil.which("chromium") or "chromium"
        flags = list(CHROMIUM_FLAGS) + ["--user-data-dir=" + self.profile] + list(extra_flags)
        # The sandbox needs an unprivileged user; as root it cannot start.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        # A process group of its own: every process of the browser ends with
        # it, also when it fails to start.
        self.process = subprocess.Popen([binary] + flags + ["about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self.page = None
        try:
            port_file = os.path.join(self.profile, "DevToolsActivePort")
            deadline = time.monotonic() + 30
            while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise CdpError("chromium did not start")
                time.sleep(0.05)
            with open(port_file) as f:
                self.port = int(f.readline())
            targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port))
            page = next(t for t in targets if t["type"] == "page")
            self.page = Session(page["webSocketDebuggerUrl"])
            self.page.call("Page.enable")
            self.page.call("Runtime.enable")
            self.page.call("Network.enable")
            self.page.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads,
                           eventsEnabled=True)
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            if self.page is not None:
                self.page.close()
        finally:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# Keys by the names the page's KeyboardEvent.key gives them: code and the
# Windows virtual key code chromium needs to make the event.
NAMED_KEYS = {
    "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""), "Backspace": ("Backspace", 8, ""),
    "Tab": ("Tab", 9, ""), "F1": ("F1", 112, ""), "ArrowLeft": ("ArrowLeft", 37, ""),
    "ArrowUp": ("ArrowUp", 38, ""), "ArrowRight": ("ArrowRight", 39, ""), "ArrowDown": ("ArrowDown", 40, ""),
}


class Session:
    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, enable_multithread=False)
        self.next_id = 0
        self.events = []

    def close(self):
        self.socket.close()

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise CdpError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_event(self, method, timeout=30, where=lambda params: True):
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method and where(event["params"]):
                    del self.events[i]
                    return event["params"]
            left = deadline - time.monotonic()
            if left <= 0:
                raise CdpError("no %s within %s s" % (method, timeout))
            self.socket.settimeout(left)
            try:
                message = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                continue
            finally:
                self.socket.settimeout(60)
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise CdpError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.events = [e for e in self.events if e["method"] != "Page.loadEventFired"]
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def reload(self):
        self.events = [e for e in self.events if e["method"] != "Page.loadEventFired"]
        self.call("Page.reload", ignoreCache=True)
        self.wait_event("Page.loadEventFired")

    def key(self, name, modifiers=0):
        """One press and release of a key, as the keyboard sends it: a named
        key ("Enter", "F1", "ArrowLeft") or one character."""
        if name in NAMED_KEYS:
            code, vk, text = NAMED_KEYS[name]
            key = name
        else:
            key = text = name
            if name.isalpha() and name.isascii():
                code, vk = "Key" + name.upper(), ord(name.upper())
            elif name.isdigit():
                code, vk = "Digit" + name, ord(name)
            elif name == " ":
                code, vk = "Space", 32
            elif name == ".":
                code, vk = "Period", 190
            elif name == "-":
                code, vk = "Minus", 189
            else:
                code, vk = "", 0
        if modifiers & 2:  # Ctrl: no text
            text = ""
        down = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code, windowsVirtualKeyCode=vk,
                    modifiers=modifiers)
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk,
                  modifiers=modifiers)

    def type(self, text):
        for c in text:
            self.key("Enter" if c == "\n" else c)

    def screenshot_png(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
