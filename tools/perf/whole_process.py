#!/usr/bin/env python3
"""Whole-process figures for Growdeck, measured against an empty window.

For each scene this runs, side by side and at the same time, each on a private test desktop of
its own (scripts/desktop: Xvfb on a free display number, openbox and xcompmgr):
  (a) the real program, build/<preset>/growdeck, with the scene's game in a temporary
      XDG_DATA_HOME, and
  (b) the floor: an empty translucent window of the same size redrawn at the same rate
      (build/<preset>/growdeck_perf_floor).
Scenes: "played" (a game after two weeks of typing), "ripe" (every plot ripe, plain crops),
"golden" (every plot ripe, golden, under a pest) and "hidden" (the played game with its window
hidden by the global shortcut). After a warm-up it samples both for a fixed time and prints
CPU % of one core (from /proc/PID/stat), each desktop's X server and compositor CPU, peak RSS
(VmHWM), start-up time to the first board frame and the ratio program/floor. With --runs N it
repeats every scene N times and prints the median of every figure.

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


def make_store(build, data_home, scene):
    subprocess.run([str(build / "growdeck_perf_store"), scene], env=dict(os.environ, XDG_DATA_HOME=str(data_home)),
                   check=True, stdout=subprocess.DEVNULL)


def floor_shown(session):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Growdeck floor"], env=session.env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def hide_window(session):
    """Hides the program's window as a user would: its global shortcut, Super+Shift+K."""
    subprocess.run(["xdotool", "key", "super+shift+k"], env=session.env, check=True)


def one_run(build, program_path, scene, warmup, seconds, shot=None, beside=None):
    data_home = Path(tempfile.mkdtemp(prefix="growdeck-perf-"))
    # One desktop each, so that each X server's and compositor's figures belong to one client.
    session = Session(1280, 800)
    floor_session = Session(1280, 800)
    # Another plain window drawing the scene's board, when asked for, on a desktop of its own.
    beside_session = Session(1280, 800) if beside else None
    try:
        make_store(build, data_home, "played" if scene == "hidden" else scene)
        # The floor first: started beside a program that is starting up, it was at times left
        # unexposed and never repainted.
        floor = floor_session.start([str(build / "growdeck_perf_floor"), "--at", "270,180"])
        try:
            wait_for(lambda: floor_shown(floor_session), 20, "the floor window")
        except RuntimeError:
            sys.stderr.write("the floor window was not found on its screen; measuring anyway\n")
        beside_proc = None
        if beside:
            beside_proc = beside_session.start([str(beside)] + (["golden"] if scene == "golden" else []))
        env = dict(session.env, XDG_DATA_HOME=str(data_home), GROWDECK_REPORT_FIRST_FRAME="1")
        started = time.monotonic()
        program = session.start([str(program_path)], env=env, stderr=subprocess.PIPE, text=True)
        first_frame = {}

        def read_stderr():
            for line in program.stderr:
                if FIRST_FRAME_MARKER in line and "at" not in first_frame:
                    first_frame["at"] = time.monotonic()
                elif FIRST_FRAME_MARKER not in line:
                    sys.stderr.write("growdeck: " + line if not line.startswith("growdeck") else line)

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()
        wait_for(lambda: "at" in first_frame or program.poll() is not None, 30, "the first board frame")
        if program.poll() is not None:
            raise RuntimeError(f"growdeck ended early with status {program.returncode}")
        startup_ms = (first_frame["at"] - started) * 1000
        if scene == "hidden":
            hide_window(session)

        time.sleep(warmup)
        watched = {"program": program.pid, "floor": floor.pid, "xserver": session.xserver_pid,
                   "compositor": session.compositor_pid, "floor_xserver": floor_session.xserver_pid,
                   "floor_compositor": floor_session.compositor_pid}
        if beside_proc:
            watched.update({"beside": beside_proc.pid, "beside_xserver": beside_session.xserver_pid,
                            "beside_compositor": beside_session.compositor_pid})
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
        if beside_proc:
            figures["beside_ratio"] = (figures["beside_cpu"] / figures["floor_cpu"] if figures["floor_cpu"] > 0
                                       else float("inf"))
        if shot:
            subprocess.run(["import", "-window", "root", str(shot)], env=session.env, check=False)
        return figures
    finally:
        if beside_session:
            beside_session.close()
        floor_session.close()
        session.close()
        shutil.rmtree(data_home, ignore_errors=True)


def watch_memory(build, program_path, scene, minutes, every):
    """The program alone on its scene for `minutes`, its memory printed every `every` seconds:
    resident set, its peak, how much of it is anonymous (heaps, bitmaps) and how much file pages
    (libraries, fonts, the program's own code and compiled-in files), threads and open
    descriptors, to see whether it stays flat and, if not, which kind grows."""
    data_home = Path(tempfile.mkdtemp(prefix="growdeck-perf-"))
    session = Session(1280, 800)
    try:
        make_store(build, data_home, "played" if scene == "hidden" else scene)
        program = session.start([str(program_path)], env=dict(session.env, XDG_DATA_HOME=str(data_home)))
        started = time.monotonic()
        while time.monotonic() - started < minutes * 60:
            time.sleep(min(every, max(0.0, minutes * 60 - (time.monotonic() - started))))
            if program.poll() is not None:
                raise RuntimeError(f"growdeck ended early with status {program.returncode}")
            print(f"{(time.monotonic() - started) / 60:6.2f} min  RSS {status_kb(program.pid, 'VmRSS') / 1024:6.1f} MB"
                  f"  peak {status_kb(program.pid, 'VmHWM') / 1024:6.1f} MB"
                  f"  anonymous {status_kb(program.pid, 'RssAnon') / 1024:5.1f} MB"
                  f"  files {status_kb(program.pid, 'RssFile') / 1024:5.1f} MB  threads {status_kb(program.pid, 'Threads')}"
                  f"  descriptors {len(os.listdir(f'/proc/{program.pid}/fd'))}", flush=True)
    finally:
        session.close()
        shutil.rmtree(data_home, ignore_errors=True)


SCENES = ("played", "ripe", "golden", "hidden")

LINES = [
    ("program_cpu", "program CPU, % of one core", "{:.2f}"),
    ("floor_cpu", "floor CPU, % of one core", "{:.2f}"),
    ("ratio", "program / floor", "{:.2f}"),
    ("xserver_cpu", "program's X server CPU, %", "{:.2f}"),
    ("floor_xserver_cpu", "floor's X server CPU, %", "{:.2f}"),
    ("compositor_cpu", "program's compositor CPU, %", "{:.2f}"),
    ("floor_compositor_cpu", "floor's compositor CPU, %", "{:.2f}"),
    ("program_rss_peak_mb", "program peak RSS, MB", "{:.1f}"),
    ("floor_rss_peak_mb", "floor peak RSS, MB", "{:.1f}"),
    ("startup_ms", "start-up to first board frame, ms", "{:.0f}"),
]
# With --beside.
BESIDE_LINES = [
    ("beside_cpu", "beside: CPU, % of one core", "{:.2f}"),
    ("beside_ratio", "beside / floor", "{:.2f}"),
    ("beside_xserver_cpu", "beside: its X server CPU, %", "{:.2f}"),
    ("beside_compositor_cpu", "beside: its compositor CPU, %", "{:.2f}"),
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
    parser.add_argument("--scene", action="append", choices=SCENES,
                        help="a scene to measure; may be repeated (default: every scene)")
    parser.add_argument("--program", help="the program to measure (default: the build's growdeck), e.g. an older build")
    parser.add_argument("--beside", help="another window to measure in the same seconds on a desktop of its own, "
                                         "given the argument 'golden' in the golden scene (e.g. a plain window "
                                         "drawing a full board)")
    parser.add_argument("--memory-minutes", type=float,
                        help="instead: run the program alone on the (first) scene this long and print its memory")
    parser.add_argument("--memory-every", type=float, default=60, help="seconds between memory lines (default 60)")
    args = parser.parse_args()
    if args.quick:
        args.runs, args.warmup, args.seconds = 1, 1, 3

    build = Path(args.build_dir) if args.build_dir else ROOT / "build" / args.preset
    for name in ("growdeck", "growdeck_perf_floor", "growdeck_perf_store"):
        if not (build / name).exists():
            sys.exit(f"{build / name} is missing: build first")
    program_path = Path(args.program) if args.program else build / "growdeck"
    scenes = args.scene or list(SCENES)
    for tool in ("Xvfb", "openbox", "xcompmgr", "xdpyinfo", "xprop", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/install-deps")

    if args.memory_minutes is not None:
        watch_memory(build, program_path, scenes[0], args.memory_minutes, args.memory_every)
        return

    lines = LINES + (BESIDE_LINES if args.beside else [])
    runs = {scene: [] for scene in scenes}
    # Scene after scene within each run, so that a change of the machine's load falls on all.
    for i in range(args.runs):
        for scene in scenes:
            shot = None
            if args.shot and i == args.runs - 1:
                shot = Path(args.shot).with_name(f"{Path(args.shot).stem}-{scene}.png")
            figures = one_run(build, program_path, scene, args.warmup, args.seconds, shot, args.beside)
            runs[scene].append(figures)
            print(f"run {i + 1} {scene}: " + ", ".join(f"{key} {fmt.format(figures[key])}" for key, _, fmt in lines),
                  flush=True)

    print(f"\nmedians of {args.runs} run(s), {args.seconds:g} s sampled after {args.warmup:g} s warm-up:")
    print(f"  {'':36}" + "".join(f"{scene:>10}" for scene in scenes))
    for key, label, fmt in lines:
        print(f"  {label:36}" + "".join(f"{fmt.format(statistics.median(r[key] for r in runs[scene])):>10}"
                                        for scene in scenes))


if __name__ == "__main__":
    main()
