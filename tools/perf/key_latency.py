#!/usr/bin/env python3
"""Key press to screen latency of Growdeck, as a user types.

Starts the real program (build/<preset>/growdeck) with a scene's game on a private test desktop
(scripts/desktop: Xvfb, openbox, xcompmgr) with GROWDECK_REPORT_KEY_LATENCY set, types keys
through XTest (xdotool) at a human rate with uneven gaps into another window, and reads the
program's report: for each press, the time from the key listener reading it to the flush of
the first board repaint that shows it (steady clock, inside the program). Prints the median,
99th percentile and maximum, and the display frame they compare with.

Nothing here asserts a time: it prints figures. It fails only when something does not run.
"""

import argparse
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from whole_process import FIRST_FRAME_MARKER, ROOT, Session, make_store, wait_for

LATENCY_LINE = re.compile(r"growdeck: key to screen (\d+) us")
# Letters and digits only: keys that grow plots, no shortcut, nothing a terminal acts on.
KEYS = list("asdfghjklqwertyuiopzxcvbnm1234567890")


def percentile(values, p):
    ordered = sorted(values)
    rank = max(0, min(len(ordered) - 1, round(p / 100 * len(ordered) + 0.5) - 1))
    return ordered[rank]


def measure(build, program_path, scene, presses, seed):
    data_home = Path(tempfile.mkdtemp(prefix="growdeck-latency-"))
    session = Session(1280, 800)
    try:
        make_store(build, data_home, scene)
        env = dict(session.env, XDG_DATA_HOME=str(data_home), GROWDECK_REPORT_FIRST_FRAME="1",
                   GROWDECK_REPORT_KEY_LATENCY="1")
        program = session.start([str(program_path)], env=env, stderr=subprocess.PIPE, text=True)
        latencies, shown = [], {}

        def read_stderr():
            for line in program.stderr:
                match = LATENCY_LINE.search(line)
                if match:
                    latencies.append(int(match.group(1)) / 1000)
                elif FIRST_FRAME_MARKER in line:
                    shown["at"] = time.monotonic()

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()
        wait_for(lambda: "at" in shown or program.poll() is not None, 30, "the first board frame")
        if program.poll() is not None:
            raise RuntimeError(f"growdeck ended early with status {program.returncode}")
        # The keys go to a window of their own, as when the user types in another program.
        session.start(["xterm", "-geometry", "60x10+20+600", "-title", "latency-typing"])
        wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^latency-typing$"],
                                        env=session.env, stdout=subprocess.DEVNULL).returncode == 0, 20, "the xterm")
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^latency-typing$", "windowactivate", "--sync"],
                       env=session.env, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The listener starts once the program's permission check is answered.
        time.sleep(2)
        rng = random.Random(seed)
        for _ in range(presses):
            subprocess.run(["xdotool", "key", rng.choice(KEYS)], env=session.env, check=True)
            # About 5 presses a second, unevenly, so that presses fall on every phase of the frame.
            time.sleep(rng.uniform(0.08, 0.32))
        wait_for(lambda: len(latencies) >= presses or program.poll() is not None, 5, "the last reports")
        return latencies
    except RuntimeError as error:
        sys.stderr.write(f"{error}\n")
        return latencies
    finally:
        session.close()
        shutil.rmtree(data_home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--preset", default="ci", help="build preset whose programs to run (default ci)")
    parser.add_argument("--build-dir", help="build folder holding the programs (default build/<preset>)")
    parser.add_argument("--program", help="the program to measure (default: the build's growdeck)")
    parser.add_argument("--scene", default="played", choices=("played", "ripe", "golden"),
                        help="the game typed on (default played)")
    parser.add_argument("--presses", type=int, default=200, help="key presses typed (default 200)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the keys and gaps (default 1)")
    parser.add_argument("--refresh", type=float, default=60.0, help="display rate in Hz to compare with (default 60)")
    args = parser.parse_args()

    build = Path(args.build_dir) if args.build_dir else ROOT / "build" / args.preset
    program_path = Path(args.program) if args.program else build / "growdeck"
    for path in (program_path, build / "growdeck_perf_store"):
        if not path.exists():
            sys.exit(f"{path} is missing: build first")
    for tool in ("Xvfb", "openbox", "xcompmgr", "xdotool", "xterm"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/install-deps")

    latencies = measure(build, program_path, args.scene, args.presses, args.seed)
    if not latencies:
        sys.exit("no press was reported: is the program's key listener running?")
    frame_ms = 1000 / args.refresh
    print(f"{args.scene}: {len(latencies)} of {args.presses} presses reported, key to screen in ms:")
    print(f"  median {statistics.median(latencies):.2f}, p99 {percentile(latencies, 99):.2f}, "
          f"max {max(latencies):.2f}; one display frame + 2 ms = {frame_ms + 2:.2f}")


if __name__ == "__main__":
    main()
