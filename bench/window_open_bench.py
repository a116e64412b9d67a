#!/usr/bin/env python3
"""Times opening an export in the real viewer, driven from outside like a user.

A display of its own (Xvfb, on a free display number) with a window manager
(openbox); for every run a fresh viewer. The 開く button is clicked, the
file's path typed into the dialog's file-name field and Enter pressed. The
clock starts at Enter and stops at the last moment the viewer's processor
time (user + system, all threads) grew before it stood still for the settle
time. Then the process's memory is read from /proc (VmHWM, RssAnon,
RssFile), the same file is opened a second time in the same process the same
way, and the viewer is closed.

    bench/window_open_bench.py FILE... [--viewer PATH]... [--runs N]

With several files and viewers the runs alternate in every round (file 1
with viewer A, file 1 with B, file 2 with A, ...). Each file is read once
before the first round so that every run finds it in the page cache.

Needs, besides Python 3: Xvfb, openbox and xdotool (on Debian 12:
`apt-get install xvfb openbox xdotool`); ImageMagick's `import` only for
--shots. These are tools of this benchmark alone, so scripts/install-deps.sh
does not install them.

The viewer gets no accessibility bus, which would slow a long list: Qt looks
for one through the session bus, the AT_SPI_BUS_ADDRESS variable and the
display's AT_SPI_BUS property, or turns it on with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON. The viewer runs without the first two and
the last, on a display that has no such property, and each run checks that
its only connected socket is the one to the display.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

TICKS = os.sysconf("SC_CLK_TCK")
SAMPLE = 0.010


class BenchError(Exception):
    pass


def need_tools(names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise BenchError(f"missing tool(s): {', '.join(missing)}; on Debian 12: "
                         f"apt-get install {' '.join(PACKAGE_OF[n] for n in missing)}")


PACKAGE_OF = {"Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool", "import": "imagemagick"}


class Display:
    """Xvfb on a display number it picks itself, with openbox on it."""

    def __init__(self, workdir):
        self.procs = []
        self.runtime_dir = os.path.join(workdir, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "xvfb.log"), "w"))
        self.procs.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as f:
            number = f.readline().strip()
        if not number:
            raise BenchError(f"Xvfb did not start (see {workdir}/xvfb.log)")
        self.name = ":" + number.decode()
        # openbox runs the flag command once it manages the screen.
        flag = os.path.join(workdir, "wm-ready")
        wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {flag}"], env=self.env(),
                              stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "openbox.log"), "w"))
        self.procs.append(wm)
        wait_for(lambda: os.path.exists(flag), 10, "openbox did not start", alive=wm)

    def env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                            "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY")}
        env.update(DISPLAY=self.name, QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1", QT_ACCESSIBILITY="0",
                   XDG_RUNTIME_DIR=self.runtime_dir)
        return env

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


def wait_for(check, timeout, message, alive=None):
    end = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if alive is not None and alive.poll() is not None:
            raise BenchError(f"{message}: the process ended (exit status {alive.returncode})")
        if time.monotonic() > end:
            raise BenchError(f"{message} within {timeout} s")
        time.sleep(SAMPLE)


def cpu_ticks(pid):
    """User + system time of the whole process, in clock ticks, and whether
    its main thread is running or waiting for a processor or the disk: such a
    moment is not standing still, whatever the ticks say."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12]), fields[0] in ("R", "D")


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "RssAnon", "RssFile"):
                values[key] = int(rest.split()[0]) * 1024
    return values


def connected_sockets(pid):
    """The process's connected Unix sockets: only the display's is expected."""
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    count = 0
    with open("/proc/net/unix") as f:
        next(f)
        for line in f:
            parts = line.split()
            if parts[6] in inodes and parts[5] == "03":  # SS_CONNECTED
                count += 1
    return count


class Viewer:
    def __init__(self, binary, display, workdir, settle, timeout, open_at):
        self.display = display
        self.settle = settle
        self.timeout = timeout
        self.open_at = open_at
        self.log_path = os.path.join(workdir, "viewer.log")
        self.proc = subprocess.Popen([binary], env=display.env(), stdin=subprocess.DEVNULL,
                                     stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT)
        try:
            self.window = wait_for(lambda: self.windows()[:1], timeout, "the viewer's window did not appear",
                                   alive=self)[0]
        except BenchError as e:
            if self.proc.poll() == 0:
                raise BenchError("the viewer ended at once without a window: another copy of the same "
                                 "program name runs for this user (one per user and name)") from e
            raise

    def poll(self):
        return self.proc.poll()

    @property
    def returncode(self):
        return self.proc.returncode

    def xdotool(self, *args):
        out = subprocess.run(["xdotool", *args], env=self.display.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        return out.stdout.split()

    def windows(self):
        self.check_alive()
        return self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid))

    def check_alive(self):
        code = self.proc.poll()
        if code is None:
            return
        how = f"signal {-code} ({signal.Signals(-code).name})" if code < 0 else f"exit status {code}"
        with open(self.log_path, errors="replace") as f:
            tail = "".join(f.readlines()[-10:])
        raise BenchError(f"the viewer ended with {how}; its last output:\n{tail}")

    def open_button(self):
        if self.open_at:
            return self.open_at
        # The window's own layout: the left column 321 pixels and an 8-pixel
        # handle, then the strip, whose search box takes what is left of its
        # width up to 351 pixels (at least 100); 開く sits below 検索.
        shell = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", self.window))
        strip = int(shell["WIDTH"]) - 329
        search_box = min(max(strip - 282, 100), 351)
        return 329 + 6 + search_box + 6 + 64, 37 + 11

    def settle_time(self, since):
        """Waits until the processor time stands still; returns when it last
        grew and the processor time then, in clock ticks."""
        last, _ = cpu_ticks(self.proc.pid)
        last_growth = still_since = since
        end = time.monotonic() + self.timeout
        while time.monotonic() < end:
            time.sleep(SAMPLE)
            self.check_alive()
            now = time.monotonic()
            ticks, waiting = cpu_ticks(self.proc.pid)
            if ticks != last:
                last, last_growth, still_since = ticks, now, now
            elif waiting:
                still_since = now
            elif now - still_since >= self.settle:
                return last_growth, last
        raise BenchError(f"the viewer was still busy after {self.timeout} s")

    def open_file(self, path, shot=None):
        x, y = self.open_button()
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        dialog = wait_for(lambda: [w for w in self.windows() if w != self.window][:1], self.timeout,
                          f"no dialog appeared after a click on 開く at ({x}, {y}) in the window "
                          "(give its place with --open-at X,Y)")[0]
        wait_for(lambda: self.xdotool("getactivewindow") == [dialog], self.timeout, "the dialog did not get the focus")
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "2", path)
        self.settle_time(time.monotonic())  # the dialog's completion lists the folder
        if shot:
            shot("dialog")
        ticks, _ = cpu_ticks(self.proc.pid)
        start = time.monotonic()
        self.xdotool("key", "Return")
        stop, stop_ticks = self.settle_time(start)
        left = self.windows()
        if dialog in left:
            raise BenchError("the dialog is still open after Enter: the path was not taken")
        if left != [self.window]:
            if shot:
                shot("unexpected")
            names = [" ".join(self.xdotool("getwindowname", w)) for w in left if w != self.window]
            raise BenchError(f"the viewer shows another window after the load: {', '.join(names)}")
        if shot:
            shot("opened")
        return stop - start, (stop_ticks - ticks) / TICKS, memory(self.proc.pid)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close(self):
        if self.proc.poll() is None:
            self.xdotool("windowactivate", "--sync", self.window)
            self.xdotool("key", "alt+F4")
            try:
                self.proc.wait(self.timeout)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                self.proc.wait()
                raise BenchError("the viewer did not end when its window was closed")
        if self.proc.returncode != 0:
            self.check_alive()


def json_bytes(path):
    """The size the viewer reads: the file, or a zip archive's conversations."""
    if not zipfile.is_zipfile(path):
        return os.path.getsize(path)
    with zipfile.ZipFile(path) as z:
        members = z.infolist()
        named = [m for m in members if m.filename.rsplit("/", 1)[-1] == "conversations.json"]
        return (named or sorted(members, key=lambda m: m.file_size))[-1].file_size


def read_whole(path):
    start = time.monotonic()
    with open(path, "rb", buffering=0) as f:
        while f.read(8 << 20):
            pass
    return time.monotonic() - start


def fmt_range(values, unit="", digits=3):
    return f"{statistics.median(values):.{digits}f}{unit} ({min(values):.{digits}f} to {max(values):.{digits}f})"


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        total = int(f.readline().split()[1]) // 1024
    return f"{os.cpu_count()} CPUs ({model}), {total} MiB"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("--viewer", action="append", help="viewer binary (repeat for a side-by-side run)")
    ap.add_argument("--runs", type=int, default=5, help="rounds (default 5)")
    ap.add_argument("--settle", type=float, default=0.2, help="seconds of still processor time that end a load")
    ap.add_argument("--timeout", type=float, default=60, help="seconds to wait for any one step")
    ap.add_argument("--open-at", help="X,Y of the 開く button in the window, for a build laid out otherwise")
    ap.add_argument("--shots", help="folder for screenshots of the first round (needs ImageMagick's import)")
    args = ap.parse_args()

    viewers = [os.path.abspath(v) for v in (args.viewer or ["build/release/src/app/parleydeck"])]
    files = [os.path.abspath(f) for f in args.files]
    open_at = tuple(int(v) for v in args.open_at.split(",")) if args.open_at else None
    tools = ["Xvfb", "openbox", "xdotool"] + (["import"] if args.shots else [])
    workdir = tempfile.mkdtemp(prefix="window-open-bench-")
    display = None
    try:
        need_tools(tools)
        for path in viewers + files:
            if not os.path.isfile(path):
                raise BenchError(f"no such file: {path}")
        if args.shots:
            os.makedirs(args.shots, exist_ok=True)
        display = Display(workdir)
        print(f"machine: {machine()}; display {display.name}", flush=True)
        for path in files:
            print(f"read {path} once: {read_whole(path):.3f} s", flush=True)

        runs = {(f, v_no): [] for f in files for v_no in range(len(viewers))}
        loads = []
        for round_no in range(args.runs):
            for f in files:
                for v_no, v in enumerate(viewers):
                    loads.append(os.getloadavg()[0])
                    shot = None
                    if args.shots and round_no == 0:
                        stem = f"{os.path.basename(f)}-{chr(ord('A') + v_no)}"

                        def shot(what, stem=stem):
                            out = os.path.join(args.shots, f"{stem}-{len(os.listdir(args.shots)):02d}-{what}.png")
                            subprocess.run(["import", "-window", "root", out], env=display.env(), check=True)
                    viewer = Viewer(v, display, workdir, args.settle, args.timeout, open_at)
                    try:
                        first = viewer.open_file(f, shot)
                        sockets = connected_sockets(viewer.proc.pid)
                        if sockets != 1:
                            raise BenchError(f"the viewer has {sockets} connected sockets, not only the display's "
                                             "(an accessibility or session bus?)")
                        second = viewer.open_file(f, shot)
                    except BaseException:
                        viewer.kill()
                        raise
                    viewer.close()
                    runs[(f, v_no)].append((first, second))
                    print(f"round {round_no + 1} {os.path.basename(f)} viewer {chr(ord('A') + v_no)}: "
                          f"first {first[0]:.3f} s ({first[1]:.2f} s cpu), second {second[0]:.3f} s "
                          f"({second[1]:.2f} s cpu), RssAnon {first[2]['RssAnon'] / 1e6:.0f} MB, "
                          f"VmHWM {second[2]['VmHWM'] / 1e6:.0f} MB",
                          flush=True)

        print(f"\nload average (1 min) at the start of each run: median {statistics.median(loads):.2f}, "
              f"{min(loads):.2f} to {max(loads):.2f}")
        for v_no, v in enumerate(viewers):
            print(f"viewer {chr(ord('A') + v_no)}: {v}")
        for f in files:
            size = json_bytes(f)
            print(f"\n{f}: {size} JSON bytes ({os.path.getsize(f)} in the file), {args.runs} runs")
            for v_no, v in enumerate(viewers):
                done = runs[(f, v_no)]
                print(f"  viewer {chr(ord('A') + v_no)}, median (range):")
                for label, n in (("first open", 0), ("second open", 1)):
                    print(f"    {label:12} {fmt_range([r[n][0] for r in done], ' s')}, "
                          f"processor time {fmt_range([r[n][1] for r in done], ' s', 2)}")
                    for key in ("VmHWM", "RssAnon", "RssFile"):
                        values = [r[n][2][key] for r in done]
                        print(f"      {key:8} {fmt_range([b / 1e6 for b in values], ' MB', 0)}, "
                              f"{fmt_range([b / size for b in values], '', 3)} per JSON byte")
    except BenchError as e:
        print(f"window_open_bench: {e}", file=sys.stderr)
        return 1
    finally:
        if display:
            display.close()
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
