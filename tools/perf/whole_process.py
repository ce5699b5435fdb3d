#!/usr/bin/env python3
"""Whole-process figures for Growdeck, measured against an empty window.

On the private test desktop (scripts/desktop: Xvfb with openbox and xcompmgr) this runs,
side by side and at the same time:
  (a) the real program, build/<preset>/growdeck, with a played game in a temporary
      XDG_DATA_HOME, and
  (b) the floor: an empty translucent window of the same size redrawn at the same rate
      (build/<preset>/growdeck_perf_floor).
After a warm-up it samples both for a fixed time and prints CPU % of one core (from
/proc/PID/stat), the X server's and the compositor's CPU, peak RSS (VmHWM), start-up time to the
first board frame and the ratio program/floor. With --runs N it repeats the whole run N times
and prints the median of every figure.

Nothing here asserts a time: it prints figures. It fails only when something does not run.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TICKS = os.sysconf("SC_CLK_TCK")
FIRST_FRAME_MARKER = "growdeck: first board frame"


def cpu_ticks(pid):
    """utime + stime of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces; the fields after its closing parenthesis are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise RuntimeError(f"timed out waiting for {what}")


class Session:
    """The private test desktop of scripts/desktop (Xvfb with openbox and xcompmgr, on a free
    display number); every process it starts is ended by its own id when the session closes,
    the desktop last."""

    def __init__(self, width, height):
        self.procs = []
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        # Its failures go to our standard error, saying what it waited for and what it saw.
        self.desktop = subprocess.Popen([str(ROOT / "scripts" / "desktop"), "--size", f"{width}x{height}", "--no-tray"],
                                        env=env, stdout=subprocess.PIPE, text=True)
        line = self.desktop.stdout.readline()
        if not line.startswith("DISPLAY="):
            self.desktop.wait()
            raise RuntimeError("the test desktop did not come up")
        fields = dict(field.split("=", 1) for field in line.split())
        self.display = fields["DISPLAY"]
        self.xserver_pid = int(fields["XVFB_PID"])
        self.compositor_pid = int(fields["COMPOSITOR_PID"])
        self.env = dict(env, DISPLAY=self.display)

    def start(self, argv, env=None, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, env=self.env if env is None else env, **kwargs)
        self.procs.append(proc)
        return proc

    def close(self):
        # Last started, first ended, each before the next; the desktop goes last, after every
        # client has left it.
        for proc in list(reversed(self.procs)) + [self.desktop]:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def make_played_store(build, data_home):
    subprocess.run([str(build / "growdeck_perf_store")], env=dict(os.environ, XDG_DATA_HOME=str(data_home)),
                   check=True, stdout=subprocess.DEVNULL)


def one_run(build, warmup, seconds, shot=None):
    data_home = Path(tempfile.mkdtemp(prefix="growdeck-perf-"))
    # Tall enough that the floor, at the top, and the program, centred, do not overlap.
    session = Session(1600, 1400)
    try:
        make_played_store(build, data_home)
        env = dict(session.env, XDG_DATA_HOME=str(data_home), GROWDECK_REPORT_FIRST_FRAME="1")
        started = time.monotonic()
        program = session.start([str(build / "growdeck")], env=env, stderr=subprocess.PIPE, text=True)
        first_frame = {}

        def read_stderr():
            for line in program.stderr:
                if FIRST_FRAME_MARKER in line and "at" not in first_frame:
                    first_frame["at"] = time.monotonic()
                elif FIRST_FRAME_MARKER not in line:
                    sys.stderr.write("growdeck: " + line if not line.startswith("growdeck") else line)

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()
        floor = session.start([str(build / "growdeck_perf_floor"), "--at", "430,20"])
        wait_for(lambda: "at" in first_frame or program.poll() is not None, 30, "the first board frame")
        if program.poll() is not None:
            raise RuntimeError(f"growdeck ended early with status {program.returncode}")
        startup_ms = (first_frame["at"] - started) * 1000

        time.sleep(warmup)
        watched = {"program": program.pid, "floor": floor.pid, "xserver": session.xserver_pid,
                   "compositor": session.compositor_pid}
        before = {name: cpu_ticks(pid) for name, pid in watched.items()}
        t0 = time.monotonic()
        time.sleep(seconds)
        after = {name: cpu_ticks(pid) for name, pid in watched.items()}
        elapsed = time.monotonic() - t0
        for name, proc in (("program", program), ("floor", floor)):
            if proc.poll() is not None:
                raise RuntimeError(f"{name} ended during the measurement")
        figures = {f"{name}_cpu": 100.0 * (after[name] - before[name]) / TICKS / elapsed for name in watched}
        figures["program_rss_peak_mb"] = status_kb(program.pid, "VmHWM") / 1024
        figures["floor_rss_peak_mb"] = status_kb(floor.pid, "VmHWM") / 1024
        figures["startup_ms"] = startup_ms
        figures["ratio"] = figures["program_cpu"] / figures["floor_cpu"] if figures["floor_cpu"] > 0 else float("inf")
        if shot:
            subprocess.run(["import", "-window", "root", str(shot)], env=session.env, check=False)
        return figures
    finally:
        session.close()
        shutil.rmtree(data_home, ignore_errors=True)


LINES = [
    ("program_cpu", "program CPU, % of one core", "{:.1f}"),
    ("floor_cpu", "floor CPU, % of one core", "{:.1f}"),
    ("ratio", "program / floor", "{:.2f}"),
    ("xserver_cpu", "X server CPU, % of one core", "{:.1f}"),
    ("compositor_cpu", "compositor CPU, % of one core", "{:.1f}"),
    ("program_rss_peak_mb", "program peak RSS, MB", "{:.1f}"),
    ("floor_rss_peak_mb", "floor peak RSS, MB", "{:.1f}"),
    ("startup_ms", "start-up to first board frame, ms", "{:.0f}"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--preset", default="ci", help="build preset whose programs to run (default ci)")
    parser.add_argument("--build-dir", help="build folder holding the programs (default build/<preset>)")
    parser.add_argument("--runs", type=int, default=3, help="whole runs; medians are printed (default 3)")
    parser.add_argument("--warmup", type=float, default=5, help="seconds before sampling (default 5)")
    parser.add_argument("--seconds", type=float, default=20, help="seconds sampled (default 20)")
    parser.add_argument("--quick", action="store_true", help="one short run: 1 s warm-up, 3 s sampled")
    parser.add_argument("--shot", help="save a screenshot of the last run's screen here (PNG)")
    args = parser.parse_args()
    if args.quick:
        args.runs, args.warmup, args.seconds = 1, 1, 3

    build = Path(args.build_dir) if args.build_dir else ROOT / "build" / args.preset
    for name in ("growdeck", "growdeck_perf_floor", "growdeck_perf_store"):
        if not (build / name).exists():
            sys.exit(f"{build / name} is missing: build first")
    for tool in ("Xvfb", "openbox", "xcompmgr", "xdpyinfo", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/install-deps")

    runs = []
    for i in range(args.runs):
        figures = one_run(build, args.warmup, args.seconds, args.shot if i == args.runs - 1 else None)
        runs.append(figures)
        print(f"run {i + 1}: " + ", ".join(f"{key} {fmt.format(figures[key])}" for key, _, fmt in LINES), flush=True)

    print(f"\nmedians of {len(runs)} run(s), {args.seconds:g} s sampled after {args.warmup:g} s warm-up:")
    for key, label, fmt in LINES:
        print(f"  {label:40} {fmt.format(statistics.median(r[key] for r in runs))}")


if __name__ == "__main__":
    main()
