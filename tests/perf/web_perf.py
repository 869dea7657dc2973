"""The page measured beside its floor in Debian's headless chromium.

    web_perf.py WEB_DIR

The floor (web_floor.html) is a bare page whose script puts a whole frame on
the same 640x480 canvas at load and after every key. Page and floor run in
turns, PERF_RUNS times each (default 5), each run in a browser of its own
with a fresh profile, served from the loopback with the browser's cache off.
Each figure is the median of the runs.

A script that the browser runs before the page's own notes the time of every
picture put on the canvas (and the colour it gives the pixel at 320,300) and
of every key event; times are the page's own clock (performance.now, from
the navigation's start).

PERF_RUNS=N runs of each; PERF_IDLE=S seconds of each idle measurement
(default 5); PERF_KEYS=N keys for the latency (default 50); PERF_PASS=0 leaves
out the pasted pass of 32767 pairs.
"""

import functools
import gzip
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import cdp  # noqa: E402
from pass_text import pass_text  # noqa: E402  (the desktop's pass too, scripts/perf.sh)

RUNS = int(os.environ.get("PERF_RUNS", "5"))
IDLE_S = float(os.environ.get("PERF_IDLE", "5"))
KEYS = int(os.environ.get("PERF_KEYS", "50"))
WITH_PASS = os.environ.get("PERF_PASS", "1") != "0"

WATCH = r"""(() => {
  const perf = window.perfNotes = {draws: [], keys: []};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, dx, dy) {
    const result = put.apply(this, arguments);
    if (this.canvas.id === 'screen') {
      let probe = -1;
      const row = 300 - dy;
      if (row >= 0 && row < image.height) {
        const i = (row * image.width + 320) * 4;
        probe = (image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2];
      }
      perf.draws.push([performance.now(), probe]);
    }
    return result;
  };
  window.addEventListener('keydown', (event) => perf.keys.push(event.timeStamp), true);
})();"""

# The results screen's cyan and the copy notice's grey at 320,300.
RESULTS_PROBE = 0x00AAAA
NOTICE_PROBE = 0xAAAAAA


class Server:
    """The page at /page/ and the floor at /floor/, on the loopback."""

    def __init__(self, web_dir):
        self.root = tempfile.mkdtemp(prefix="obrobka-web-perf-")
        os.symlink(os.path.abspath(web_dir), os.path.join(self.root, "page"))
        os.mkdir(os.path.join(self.root, "floor"))
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_floor.html"),
                    os.path.join(self.root, "floor", "index.html"))
        handler = functools.partial(Quiet, directory=self.root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def file(self, url):
        path = urllib.parse.urlparse(url).path
        return os.path.join(self.root, path.lstrip("/") + ("index.html" if path.endswith("/") else ""))

    def close(self):
        self.httpd.shutdown()
        shutil.rmtree(self.root, ignore_errors=True)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def renderer_peak_kib(browser_pid):
    """The highest VmHWM among the browser's renderer processes (children of
    its zygote, which is the browser's child)."""
    peak = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                renderer = b"--type=renderer" in f.read()
            with open("/proc/%s/status" % pid) as f:
                status = f.read()
        except OSError:
            continue
        hwm = re.search(r"^VmHWM:\s+(\d+) kB", status, re.M)
        if renderer and hwm and descends_from(int(pid), browser_pid):
            peak = max(peak, int(hwm.group(1)))
    return peak


def descends_from(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/status" % pid) as f:
                pid = int(re.search(r"^PPid:\s+(\d+)", f.read(), re.M).group(1))
        except (OSError, AttributeError):
            return False
    return False


class Run:
    def __init__(self, browser, server, kind):
        self.browser = browser
        self.session = browser.page
        self.server = server
        self.kind = kind
        self.session.call("Network.setCacheDisabled", cacheDisabled=True)
        self.session.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        self.session.call("Performance.enable", timeDomain="timeTicks")

    def notes(self, what):
        return self.session.evaluate("window.perfNotes.%s" % what)

    def wait_for_draw(self, after, probe=None, timeout=600):
        """The time of the first picture after `after` ms (with the probe's
        colour, when one is given)."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.session.evaluate(
                "(() => { const d = window.perfNotes && window.perfNotes.draws.find("
                "([t, p]) => t > %r && (%s || p === %d)); return d ? d[0] : null; })()"
                % (after, "true" if probe is None else "false", probe if probe is not None else 0))
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise cdp.CdpError("no picture on the %s's canvas" % self.kind)
            time.sleep(0.005)

    def key(self, name, modifiers=0, commands=None):
        """Sends a key; returns the time of its keydown event."""
        count = len(self.notes("keys"))
        if commands:
            code = "Key" + name.upper()
            self.session.call("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=code,
                              windowsVirtualKeyCode=ord(name.upper()), modifiers=modifiers, commands=commands)
            self.session.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=code,
                              windowsVirtualKeyCode=ord(name.upper()), modifiers=modifiers)
        else:
            self.session.key(name, modifiers)
        keys = self.notes("keys")
        if len(keys) <= count:
            raise cdp.CdpError("the key %s did not reach the %s" % (name, self.kind))
        return keys[count]

    def metric(self, name):
        metrics = self.session.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == name)

    def task_ms(self):
        return self.metric("TaskDuration") * 1000

    def measure(self):
        figures = {}
        self.session.navigate(self.server.url + self.kind + "/")
        figures["first_picture_ms"] = self.wait_for_draw(0, timeout=30)
        urls = {e["params"]["request"]["url"] for e in self.session.events
                if e["method"] == "Network.requestWillBeSent"}
        figures["download_gzip_b"] = sum(len(gzip.compress(open(self.server.file(u), "rb").read(), 9))
                                         for u in urls if u.startswith(self.server.url))
        if self.kind == "page":
            # The welcome, then the menu at a key.
            at = self.key(" ")
            self.wait_for_draw(at)
        time.sleep(1)
        start_task, start = self.task_ms(), time.monotonic()
        time.sleep(IDLE_S)
        figures["idle_task_pct"] = (self.task_ms() - start_task) / ((time.monotonic() - start) * 1000) * 100
        latencies = []
        for i in range(KEYS):
            at = self.key("ArrowRight" if i % 2 == 0 else "ArrowLeft")
            latencies.append(self.wait_for_draw(at) - at)
            time.sleep(0.02)
        latencies.sort()
        figures["key_ms"] = latencies[len(latencies) // 2]
        figures["peak_kib"] = renderer_peak_kib(self.browser.process.pid)
        figures["js_heap_kib"] = self.metric("JSHeapTotalSize") / 1024
        if self.kind == "page" and WITH_PASS:
            at = self.key("p")
            self.wait_for_draw(at)
            self.session.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                              origin=self.server.url.rstrip("/"))
            self.session.evaluate("navigator.clipboard.writeText(%r)" % pass_text(), await_promise=True)
            at = self.key("v", modifiers=2, commands=["paste"])
            figures["paste_ms"] = self.wait_for_draw(at, RESULTS_PROBE) - at
            at = self.key("c")
            figures["copy_ms"] = self.wait_for_draw(at, NOTICE_PROBE) - at
            figures["report_b"] = self.session.evaluate("FS.stat('/obrobka/Obrob.txt').size")
            figures["wasm_memory_kib"] = self.session.evaluate("HEAP8.buffer.byteLength") // 1024
            figures["peak_pass_kib"] = renderer_peak_kib(self.browser.process.pid)
            figures["js_heap_pass_kib"] = self.metric("JSHeapTotalSize") / 1024
        return figures


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def main(web_dir):
    server = Server(web_dir)
    runs = {"floor": [], "page": []}
    try:
        for i in range(RUNS):
            for kind in ("floor", "page"):
                with cdp.Browser() as browser:
                    figures = Run(browser, server, kind).measure()
                runs[kind].append(figures)
                print("web perf: %s run %d: %s" % (kind, i + 1,
                      " ".join("%s=%.2f" % item for item in sorted(figures.items()))), file=sys.stderr, flush=True)
    finally:
        server.close()

    def value(kind, name):
        got = [f[name] for f in runs[kind] if name in f]
        return median(got) if got else None

    def fmt(v, unit):
        if v is None:
            return "-"
        if unit == "KiB":
            return "%.1f KiB" % (v / 1024)
        if unit == "MiB":
            return "%.1f MiB" % (v / 1024)
        if unit == "%":
            return "%.3f%%" % v
        if unit == "B":
            return "%d B" % v
        return "%.2f %s" % (v, unit)

    print("the page against its floor in headless %s: medians of %d runs each, %d cores, load average %s at the end"
          % (chromium_version(), RUNS, os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
    print("%-38s %14s %14s   %-18s %s" % ("figure", "page", "floor", "goal", ""))
    rows = [
        ("navigation to first picture", "first_picture_ms", "ms", "plus", 150),
        ("download, gzipped", "download_gzip_b", "KiB", "at most", 300 * 1024),
        ("idle main-thread task time, menu", "idle_task_pct", "%", "at most", 0.5),
        ("key to picture (median of keys)", "key_ms", "ms", "at most", 16),
        ("peak renderer memory (VmHWM)", "peak_kib", "MiB", "", 0),
        ("JavaScript heap", "js_heap_kib", "MiB", "", 0),
        ("32767 pairs: Ctrl+V to results", "paste_ms", "ms", "", 0),
        ("32767 pairs: c to copy notice", "copy_ms", "ms", "", 0),
        ("32767 pairs: bytes the report appended", "report_b", "B", "", 0),
        ("32767 pairs: WebAssembly memory", "wasm_memory_kib", "MiB", "", 0),
        ("32767 pairs: peak renderer memory", "peak_pass_kib", "MiB", "", 0),
        ("32767 pairs: JavaScript heap", "js_heap_pass_kib", "MiB", "", 0),
    ]
    for label, name, unit, goal_kind, goal in rows:
        page, floor = value("page", name), value("floor", name)
        goal_text, verdict = "", ""
        if goal_kind == "plus":
            goal_text = "floor + %g %s" % (goal, unit)
            verdict = "met" if page is not None and floor is not None and page - floor <= goal else "missed"
        elif goal_kind == "at most":
            goal_text = "<= " + fmt(goal, unit)
            verdict = "met" if page is not None and page <= goal else "missed"
        print("%-38s %14s %14s   %-18s %s" % (label, fmt(page, unit), fmt(floor, unit), goal_text, verdict))
    return 0


def chromium_version():
    try:
        out = subprocess.run(["chromium", "--version"], capture_output=True, text=True, timeout=30).stdout
        return " ".join(out.split()[:2])
    except (OSError, subprocess.SubprocessError):
        return "chromium"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
