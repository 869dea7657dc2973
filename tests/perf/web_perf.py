"""The page measured beside its floor in Debian's headless chromium.

    web_perf.py WEB_DIR

The floor (web_floor.html) is a bare page whose script puts a whole frame on
the same 640x480 canvas at load and after every key; from the key p on it
also blinks one 8x16 cursor cell every 267 ms, putting that cell alone on
the canvas, as the program's text cursor does at its prompts. The page and
the floor lie in one folder of the site, served by the test host of the
page's tests (tests/web/host_server.py) twice: on the loopback as it is, and
as a real host serves (60 ms before each response, gzip, 1 MB/s shared by
every connection).

Page and floor run in turns, PERF_RUNS times each (default 5); each run
starts two browsers of their own, each with a fresh profile and the cache
off: one opens the real host's copy (the first picture and the bytes on the
wire), the other the loopback's (everything else). Each figure is the median
of the runs.

A script that the browser runs before the page's own notes the time of every
picture put on the canvas (and the colour it gives the pixel at 320,300) and
of every key event; times are the page's own clock (performance.now, from
the navigation's start). The idle CPU is the whole browser's: utime and
stime from /proc/PID/stat of every process descended from the browser's
(renderers, GPU, utility services such as audio), with the children they
reaped, as a share of one core over the wall time.

PERF_RUNS=N runs of each; PERF_IDLE=S seconds of each idle measurement
(default 10: /proc counts CPU time in ticks of 10 ms, 0.1 points of a core
over 10 s); PERF_KEYS=N keys for the latency (default 50); PERF_PASS=0 leaves
out the pasted pass of 32767 pairs and the copies; PERF_FILE_MB=N the stored
results file, in MB, that the second copy is made onto (default 40).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import cdp  # noqa: E402
import host_server  # noqa: E402
from pass_text import pass_text  # noqa: E402  (the desktop's pass too, scripts/perf.sh)

RUNS = int(os.environ.get("PERF_RUNS", "5"))
IDLE_S = float(os.environ.get("PERF_IDLE", "10"))
KEYS = int(os.environ.get("PERF_KEYS", "50"))
WITH_PASS = os.environ.get("PERF_PASS", "1") != "0"
FILE_BYTES = float(os.environ.get("PERF_FILE_MB", "40")) * 1e6

# A real host, as the page's users meet it.
REAL_HOST = {"latency_ms": 60, "gzip": True, "rate_bytes_per_s": 1_000_000}
# The site's folder that holds page/ and floor/.
PREFIX = "/courses/statistics/"
# How long a person takes to read a picture before the first key, and to
# let the page settle before an idle measurement.
READ_S = 1.0
SETTLE_S = 1.0
# About 2 s after a sound has ended, as its tab falls silent, the browser
# itself (its main thread, its own compositing, the GPU process) works for
# about a second, whatever the page does; an idle measurement after a beep
# starts after that.
AFTER_SOUND_S = 4.0
TICKS = os.sysconf("SC_CLK_TCK")

WATCH = r"""(() => {
  const perf = window.perfNotes = {draws: [], views: [], keys: []};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, dx, dy) {
    const result = put.apply(this, arguments);
    // What the user sees, where the page shows the picture on a canvas of
    // its own.
    if (this.canvas.id === 'screen-view') perf.views.push(performance.now());
    if (this.canvas.id === 'screen') {
      let probe = -1;
      const row = 300 - dy;
      if (row >= 0 && row < image.height && 320 < image.width) {
        const i = (row * image.width + 320) * 4;
        probe = (image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2];
      }
      perf.draws.push([performance.now(), probe]);
    }
    return result;
  };
  window.addEventListener('keydown', (event) => perf.keys.push(event.timeStamp), true);
  // When the WebAssembly is ready to run.
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const start = WebAssembly[name];
    WebAssembly[name] = function() {
      const made = start.apply(this, arguments);
      made.then(() => { perf.instantiated = perf.instantiated || performance.now(); }, () => {});
      return made;
    };
  }
})();"""

# The page's start: when its script and its WebAssembly were in (the later
# of the two), and when the WebAssembly was ready to run.
START = r"""(() => {
  const ends = performance.getEntriesByType('resource')
    .filter((e) => /\/obrobka\.(js|wasm)$/.test(e.name)).map((e) => e.responseEnd);
  return [ends.length === 2 ? Math.max(...ends) : null, window.perfNotes.instantiated || null];
})()"""

# The results screen's cyan and the copy notice's grey at 320,300.
RESULTS_PROBE = 0x00AAAA
NOTICE_PROBE = 0xAAAAAA

# Letters pasted at the menu: refused there, typed nowhere, one beep.
BEEP_PASTE = "beep"
# The page's sound output made (at the beep) and asleep.
SUSPENDED = "obrobkaPage.audio !== null && obrobkaPage.audio.state === 'suspended'"


class Site:
    """The page (a copy of WEB_DIR, so that a build during the run changes
    nothing) and the floor, as page/ and floor/ of one folder."""

    def __init__(self, web_dir):
        self.root = tempfile.mkdtemp(prefix="obrobka-web-perf-")
        shutil.copytree(web_dir, os.path.join(self.root, "page"))
        os.mkdir(os.path.join(self.root, "floor"))
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_floor.html"),
                    os.path.join(self.root, "floor", "index.html"))

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


# ---- The browser's processes ------------------------------------------------

def processes():
    """Every process: pid -> (parent, command line, CPU ticks of its own and
    of the children it reaped)."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                stat = f.read()
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        # Fields 4 (ppid) and 14 to 17 (utime, stime, cutime, cstime).
        found[int(pid)] = (int(fields[1]), cmdline, sum(int(v) for v in fields[11:15]))
    return found


def browser_tree(browser_pid):
    """The browser's process and all its descendants, as processes() gives
    them."""
    every = processes()
    children = {}
    for pid, (parent, _, _) in every.items():
        children.setdefault(parent, []).append(pid)
    tree, todo = {}, [browser_pid]
    while todo:
        pid = todo.pop()
        if pid in every:
            tree[pid] = every[pid]
            todo.extend(children.get(pid, []))
    return tree


def tree_ticks(browser_pid):
    return sum(ticks for _, _, ticks in browser_tree(browser_pid).values())


def process_kinds(browser_pid):
    """The kinds of the browser's processes: browser, renderer, gpu-process,
    utility (with its service), zygote."""
    kinds = []
    for _, cmdline, _ in browser_tree(browser_pid).values():
        # The processes rewrite their command lines, NULs and all.
        kind = re.search(rb"--type=([\w-]+)", cmdline)
        service = re.search(rb"--utility-sub-type=([\w.]+)", cmdline)
        kinds.append((kind.group(1).decode() if kind else "browser")
                     + (" (" + service.group(1).decode() + ")" if service else ""))
    return sorted(kinds)


def renderer_peak_kib(browser_pid):
    """The highest VmHWM among the browser's renderer processes."""
    peak = 0
    for pid, (_, cmdline, _) in browser_tree(browser_pid).items():
        if b"--type=renderer" not in cmdline:
            continue
        try:
            with open("/proc/%d/status" % pid) as f:
                hwm = re.search(r"^VmHWM:\s+(\d+) kB", f.read(), re.M)
        except OSError:
            continue
        if hwm:
            peak = max(peak, int(hwm.group(1)))
    return peak


# ---- One browser's run --------------------------------------------------------

class Run:
    def __init__(self, browser, server, kind):
        self.browser = browser
        self.session = browser.page
        self.server = server
        self.kind = kind
        self.session.call("Network.setCacheDisabled", cacheDisabled=True)
        self.session.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        self.session.call("Performance.enable", timeDomain="timeTicks")

    def url(self):
        return self.server.url + self.kind + "/"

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

    def wait_until(self, expression, timeout):
        deadline = time.monotonic() + timeout
        while not self.session.evaluate(expression):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def wait_for_view(self, after, timeout=30):
        """The time of the first picture shown after `after` ms: put on the
        page's view of the picture where it has one, else on the canvas."""
        if not self.session.evaluate("!!document.getElementById('screen-view')"):
            return self.wait_for_draw(after, timeout=timeout)
        deadline = time.monotonic() + timeout
        while True:
            found = self.session.evaluate("(() => { const t = window.perfNotes.views.find((t) => t > %r);"
                                          " return t === undefined ? null : t; })()" % after)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise cdp.CdpError("no picture on the %s's view" % self.kind)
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

    def paste(self, text):
        """Puts the text on the clipboard and presses Ctrl+V; returns the
        time of its keydown event."""
        self.session.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                          origin=self.server.origin)
        self.session.evaluate("navigator.clipboard.writeText(%r)" % text, await_promise=True)
        return self.key("v", modifiers=2, commands=["paste"])

    def metric(self, name):
        metrics = self.session.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == name)

    def task_ms(self):
        return self.metric("TaskDuration") * 1000

    def idle(self, figures, where):
        """The whole browser's CPU and the main thread's task time over
        IDLE_S seconds in which nothing is asked of the browser."""
        time.sleep(SETTLE_S)
        start_task = self.task_ms()
        start_ticks, start = tree_ticks(self.browser.process.pid), time.monotonic()
        time.sleep(IDLE_S)
        ticks, wall = tree_ticks(self.browser.process.pid) - start_ticks, time.monotonic() - start
        task = self.task_ms() - start_task
        figures["cpu_%s_pct" % where] = ticks / TICKS / wall * 100
        figures["task_%s_pct" % where] = task / (wall * 1000) * 100

    def first_picture(self, timeout, figures, prefix=""):
        """Opens the page; notes the time of its first picture (none when
        none came within the timeout) and of the page's start."""
        self.session.navigate(self.url())
        try:
            figures[prefix + "first_picture_ms"] = self.wait_for_draw(0, timeout=timeout)
        except cdp.CdpError:
            return False
        if self.kind == "page":
            files_in, instantiated = self.session.evaluate(START)
            if files_in is not None:
                figures[prefix + "files_in_ms"] = files_in
            if instantiated is not None:
                figures[prefix + "instantiated_ms"] = instantiated
        return True

    def stored_bytes(self):
        """The size of the results file in the browser's storage."""
        return self.session.evaluate("obrobkaPage.storedResults().then((b) => b ? b.length : 0)",
                                     await_promise=True)

    def measure(self, figures):
        """On the loopback: the first picture, the first key and the rest,
        the idle CPU at the menu after a beep and at a prompt, the largest
        pass and its copies, each noted in figures as it is measured."""
        if not self.first_picture(30, figures):
            raise cdp.CdpError("no first picture from the loopback's %s" % self.kind)
        time.sleep(READ_S)
        figures["scale"] = self.session.evaluate(
            "(document.getElementById('screen-view') || document.getElementById('screen')).getBoundingClientRect()"
            ".width / 640")
        # The page: the welcome, then the menu at the first key.
        at = self.key(" ")
        figures["first_key_ms"] = self.wait_for_draw(at) - at
        time.sleep(0.3)
        latencies = []
        for i in range(KEYS):
            at = self.key("ArrowRight" if i % 2 == 0 else "ArrowLeft")
            latencies.append(self.wait_for_draw(at) - at)
            time.sleep(0.02)
        latencies.sort()
        figures["key_ms"] = latencies[len(latencies) // 2]
        figures["peak_kib"] = renderer_peak_kib(self.browser.process.pid)
        figures["js_heap_kib"] = self.metric("JSHeapTotalSize") / 1024

        # A beep at the menu: a paste of letters, refused there. Its sound
        # played, the page's output should sleep.
        self.paste(BEEP_PASTE)
        if self.kind == "page":
            figures["sound_suspended"] = int(self.wait_until(SUSPENDED, timeout=5))
        time.sleep(AFTER_SOUND_S)
        self.idle(figures, "menu")
        if self.kind == "page":
            figures["sound_suspended"] &= int(self.session.evaluate(SUSPENDED))
        figures["processes"] = len(browser_tree(self.browser.process.pid))

        # A text prompt: the page's count prompt, the floor's blinking cell.
        at = self.key("p")
        self.wait_for_draw(at)
        self.idle(figures, "prompt")

        if self.kind == "page" and WITH_PASS:
            self.largest_pass(figures)

    def latencies(self, keys):
        """The median time from each key (KEYS of them, the keys given in
        turn) to the picture it brings."""
        times = []
        for i in range(KEYS):
            at = self.key(keys[i % len(keys)])
            times.append(self.wait_for_view(at) - at)
            time.sleep(0.02)
        return median(times)

    def measure_phone(self, figures):
        """On a phone of 390x844 CSS pixels at 3 device pixels each: the
        keys at the menu, and the keys that redraw the whole picture (help
        and back), each to the picture it brings, and the memory."""
        self.session.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3,
                          mobile=True)
        if not self.first_picture(30, figures, "phone_"):
            raise cdp.CdpError("no first picture on the phone from the %s" % self.kind)
        time.sleep(READ_S)
        view = "screen-view" if self.session.evaluate("!!document.getElementById('screen-view')") else "screen"
        figures["phone_width"] = self.session.evaluate(
            "document.getElementById('%s').getBoundingClientRect().width" % view)
        at = self.key(" ")
        self.wait_for_view(at)
        time.sleep(0.3)
        figures["phone_key_ms"] = self.latencies(["ArrowRight", "ArrowLeft"])
        figures["phone_whole_key_ms"] = self.latencies(["F1", " "])
        figures["phone_peak_kib"] = renderer_peak_kib(self.browser.process.pid)

    def largest_pass(self, figures):
        """The pass of 32767 pairs pasted at the count prompt and copied onto
        the empty results file; then copied again and again, each copy its
        report appended, until the stored file holds PERF_FILE_MB, and once
        more onto that."""
        at = self.paste(pass_text())
        figures["paste_ms"] = self.wait_for_draw(at, RESULTS_PROBE) - at
        at = self.key("c")
        figures["copy_ms"] = self.wait_for_draw(at, NOTICE_PROBE) - at
        figures["report_b"] = report = self.session.evaluate("FS.stat(obrobkaPage.resultsPath()).size")
        figures["wasm_memory_kib"] = self.session.evaluate("HEAP8.buffer.byteLength") // 1024
        figures["peak_pass_kib"] = renderer_peak_kib(self.browser.process.pid)
        figures["js_heap_pass_kib"] = self.metric("JSHeapTotalSize") / 1024
        stored = report
        while True:
            # A key puts the notice away, back at the results screen.
            at = self.key(" ")
            self.wait_for_draw(at)
            if stored >= FILE_BYTES:
                break
            at = self.key("c")
            self.wait_for_draw(at, NOTICE_PROBE)
            stored += report
        # The program's copy of the file, which the copy appends to (the
        # stored file is read back only after the memory's peak is taken).
        figures["file_b"] = self.session.evaluate("FS.stat(obrobkaPage.resultsPath()).size")
        at = self.key("c")
        figures["copy_file_ms"] = self.wait_for_draw(at, NOTICE_PROBE) - at
        figures["peak_file_kib"] = renderer_peak_kib(self.browser.process.pid)
        if figures["file_b"] != stored or self.stored_bytes() != stored + report:
            raise cdp.CdpError("the stored file does not hold the %d copies of the report" % (stored // report + 1))


def on_real_host(server, kind):
    """A fresh browser opens the real host's copy: the first picture (None
    when none came) and the bytes that came over the wire for it."""
    figures = {}
    with cdp.Browser() as browser:
        served = len(server.served)
        Run(browser, server, kind).first_picture(20, figures, "host_")
        # Anything the page asks for after its first picture comes too.
        time.sleep(0.5)
        got = [(path, size) for path, status, _, size in server.served[served:] if status == 200]
    print("web perf: %s from the real host: %s" % (kind, ", ".join("%s %d B" % item for item in got)),
          file=sys.stderr, flush=True)
    figures["wire_b"] = sum(size for _, size in got)
    return figures


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "KiB":
        return "%.1f KiB" % (v / 1024)
    if unit == "MiB":
        return "%.1f MiB" % (v / 1024)
    if unit == "MB":
        return "%.1f MB" % (v / 1e6)
    if unit == "%":
        return "%.3f%%" % v
    if unit == "B":
        return "{:,} B".format(int(v))
    return "%.1f %s" % (v, unit)


# The table's rows: label, figure, unit, goal. A goal is ("plus", x): the
# page's at most x over the floor's; ("at most", x); ("times", x, figure):
# at most x times the page's other figure.
ROWS = [
    ("navigation to first picture, real host (60 ms, gzip, 1 MB/s)", "host_first_picture_ms", "ms", ("plus", 200)),
    ("  the page's start, real host: obrobka.js and obrobka.wasm in", "host_files_in_ms", "ms", None),
    ("  the page's start, real host: the WebAssembly ready to run", "host_instantiated_ms", "ms", None),
    ("navigation to first picture, loopback", "first_picture_ms", "ms", ("plus", 40)),
    ("  the page's start, loopback: obrobka.js and obrobka.wasm in", "files_in_ms", "ms", None),
    ("  the page's start, loopback: the WebAssembly ready to run", "instantiated_ms", "ms", None),
    ("download, gzipped (on the wire from the real host)", "wire_b", "KiB", ("at most", 300 * 1024)),
    ("whole browser's idle CPU, menu after a beep", "cpu_menu_pct", "%", ("plus", 0.1)),
    ("whole browser's idle CPU, count prompt (floor: blinking cell)", "cpu_prompt_pct", "%", ("plus", 0.2)),
    ("idle main-thread task time, menu", "task_menu_pct", "%", ("at most", 0.5)),
    ("idle main-thread task time, count prompt (floor: blinking cell)", "task_prompt_pct", "%", None),
    ("first key to its picture", "first_key_ms", "ms", ("at most", 16)),
    ("key to picture (median of keys)", "key_ms", "ms", ("at most", 16)),
    ("peak renderer memory (VmHWM)", "peak_kib", "MiB", None),
    ("phone of 390x844 at 3x: the picture's width, CSS px", "phone_width", "px", None),
    ("phone of 390x844 at 3x: key to picture (median of keys)", "phone_key_ms", "ms", ("at most", 8)),
    ("phone of 390x844 at 3x: whole picture, F1 and back (median)", "phone_whole_key_ms", "ms", ("at most", 8)),
    ("phone of 390x844 at 3x: peak renderer memory (VmHWM)", "phone_peak_kib", "MiB", None),
    ("JavaScript heap", "js_heap_kib", "MiB", None),
    ("32767 pairs: Ctrl+V to results", "paste_ms", "ms", None),
    ("32767 pairs: c to copy notice, empty results file", "copy_ms", "ms", None),
    ("32767 pairs: c to copy notice, stored results file of %s" % fmt(FILE_BYTES, "MB").replace(".0 ", " "),
     "copy_file_ms", "ms", ("times", 2, "copy_ms")),
    ("32767 pairs: the report appended", "report_b", "B", None),
    ("32767 pairs: the stored file the second copy was made onto", "file_b", "MB", None),
    ("32767 pairs: WebAssembly memory", "wasm_memory_kib", "MiB", None),
    ("32767 pairs: peak renderer memory", "peak_pass_kib", "MiB", None),
    ("32767 pairs: JavaScript heap", "js_heap_pass_kib", "MiB", None),
    ("32767 pairs: peak renderer memory with the stored file", "peak_file_kib", "MiB", None),
]


def verdict(goal, page, floor, value):
    """The goal's text and whether it was met."""
    if goal is None:
        return "", ""
    kind, amount = goal[0], goal[1]
    if kind == "plus":
        unit = "pp" if isinstance(amount, float) and amount < 1 else "ms"
        text = "floor + %g %s" % (amount, unit)
        if page is None or floor is None:
            return text, "not met (no figure)"
        over = page - floor
        shown = "%+.2f pp" % over if unit == "pp" else "%+.0f ms" % over
        return text, ("met" if over <= amount else "not met") + " (" + shown + ")"
    if kind == "at most":
        unit = "KiB" if amount > 1000 else ("%" if isinstance(amount, float) else "ms")
        text = "≤ " + fmt(amount, unit)
        if page is None:
            return text, "not met (no figure)"
        return text, "met" if page <= amount else "not met"
    other = value("page", goal[2])
    text = "≤ %g× onto the empty file" % amount
    if page is None or other is None:
        return text, "not met (no figure)"
    return text, ("met" if page <= amount * other else "not met") + " (%.2f×)" % (page / other)


def main(web_dir):
    site = Site(web_dir)
    load_start = " ".join(open("/proc/loadavg").read().split()[:3])
    runs = {"floor": [], "page": []}
    kinds_seen = {}
    stopped = []
    try:
        with host_server.Server(site.root, prefix=PREFIX) as loopback, \
                host_server.Server(site.root, prefix=PREFIX, **REAL_HOST) as real:
            for i in range(RUNS):
                for kind in ("floor", "page"):
                    figures = {}
                    try:
                        figures.update(on_real_host(real, kind))
                        with cdp.Browser() as browser:
                            Run(browser, loopback, kind).measure(figures)
                            kinds_seen[kind] = process_kinds(browser.process.pid)
                        with cdp.Browser() as browser:
                            Run(browser, loopback, kind).measure_phone(figures)
                    except (cdp.CdpError, OSError, websocket.WebSocketException) as error:
                        # What was measured counts; the rest of the run is lost.
                        stopped.append("%s run %d: %s" % (kind, i + 1, error))
                        print("web perf: %s" % stopped[-1], file=sys.stderr, flush=True)
                    runs[kind].append(figures)
                    print("web perf: %s run %d: %s" % (kind, i + 1,
                          " ".join("%s=%.2f" % item for item in sorted(figures.items()))), file=sys.stderr, flush=True)
    finally:
        site.close()
    load_end = " ".join(open("/proc/loadavg").read().split()[:3])

    def value(kind, name):
        got = [f[name] for f in runs[kind] if name in f]
        return median(got) if got else None

    print()
    print("The page beside its floor in headless %s: medians of %d runs each, %d cores, "
          "load average %s at the start and %s at the end; idle over %g s each." %
          (chromium_version(), RUNS, os.cpu_count(), load_start, load_end, IDLE_S))
    print()
    print("| figure | page | floor | goal | |")
    print("|---|---|---|---|---|")
    for label, name, unit, goal in ROWS:
        page, floor = value("page", name), value("floor", name)
        goal_text, met = verdict(goal, page, floor, value)
        print("| %s | %s | %s | %s | %s |" % (label, fmt(page, unit), fmt(floor, unit), goal_text, met))
    print()
    first_pictures = sum(1 for f in runs["page"] if "host_first_picture_ms" in f)
    print("The page's first picture from the real host came in %d of %d fresh loads; the floor's in %d of %d."
          % (first_pictures, RUNS, sum(1 for f in runs["floor"] if "host_first_picture_ms" in f), RUNS))
    print("The canvas was shown at %s× in the page and at %s× in the floor." %
          tuple("/".join("%g" % v for v in sorted({f["scale"] for f in runs[kind] if "scale" in f})) or "-"
                for kind in ("page", "floor")))
    suspended = sum(f.get("sound_suspended", 0) for f in runs["page"])
    print("The page's sound output was suspended after the beep, throughout its idle measurement, in %d of %d runs."
          % (suspended, RUNS))
    print("The idle CPU counts %s's processes (%s for the page at the end of its last run); one tick of "
          "/proc's clock is %.2f points over an idle measurement." %
          ("chromium", ", ".join(kinds_seen.get("page", [])), 100 / TICKS / IDLE_S))
    for what in stopped:
        print("Stopped: " + what)
    return 1 if stopped else 0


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
