"""Runs a program of the build under Wine for the tests, and tells a failure of Wine itself from one of the program's.

Our programs print a line for every failure of their own, while Wine prints nothing under WINEDEBUG=-all when it cannot
start a program, as when it cannot reach or start its server. So a run that fails and prints nothing at all is run once
more with Wine's error channel on, and that run decides. Wine's lines are printed either way, so that the cause shows.

    under_wine.py COMMAND...   runs the command so and passes its output on as it comes: the tests' emulator
"""

import os
import re
import subprocess
import sys
import threading
from pathlib import Path

# How Wine begins the lines of its channels: the ids of process and thread, then the class.
WINE_LINE = re.compile(r"(?:[0-9a-f]{4,8}:){0,2}(?:err|warn|fixme|trace):")
SECOND_RUN = dict(WINEDEBUG="err+all")


def say_once_more(command, status):
    # The program follows the launcher and its folder.
    program = Path(command[min(2, len(command) - 1)]).name
    print(f"{program} ended with status {status} and printed nothing, so it runs once more with "
          f"WINEDEBUG={SECOND_RUN['WINEDEBUG']}.", file=sys.stderr, flush=True)


def run(command, env=None, **options):
    """subprocess.run with the output taken as text. Of a second run, Wine's lines are printed and not returned."""
    options = dict(capture_output=True, stdin=subprocess.DEVNULL, encoding="utf-8", **options)
    result = subprocess.run(command, env=env, **options)
    if result.returncode == 0 or result.stdout or result.stderr:
        return result
    say_once_more(command, result.returncode)
    result = subprocess.run(command, env=dict(env or os.environ, **SECOND_RUN), **options)
    lines = result.stderr.splitlines(keepends=True)
    wine = "".join(line for line in lines if WINE_LINE.match(line))
    result.stderr = "".join(line for line in lines if not WINE_LINE.match(line))
    print(wine or "Wine printed nothing this time either.", file=sys.stderr, end="" if wine else "\n", flush=True)
    return result


def pass_on(command, env=None):
    """Runs the command with its output passed on as it comes. Returns its status and whether it printed anything."""
    printed = threading.Event()

    def copy(source, target):
        for chunk in iter(lambda: source.read1(1 << 16), b""):
            printed.set()
            target.write(chunk)
            target.flush()

    with subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=env) as process:
        copiers = [threading.Thread(target=copy, args=pipes) for pipes in
                   ((process.stdout, sys.stdout.buffer), (process.stderr, sys.stderr.buffer))]
        for copier in copiers:
            copier.start()
        for copier in copiers:
            copier.join()
    return process.returncode, printed.is_set()


def main(command):
    status, printed = pass_on(command)
    if status == 0 or printed:
        return status
    say_once_more(command, status)
    status, printed = pass_on(command, dict(os.environ, **SECOND_RUN))
    if not printed:
        print("Wine printed nothing this time either.", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
