#!/usr/bin/env python3
"""A virtual X display for the end-to-end tests and the real-window benchmarks.

    xvfb.py COMMAND [ARGS...]

runs COMMAND with DISPLAY set to a fresh Xvfb (1024x768, 24 bits, 96 dpi)
and returns its exit code; Xvfb is stopped on every path. The end-to-end
scripts import start_xvfb and stop_xvfb from here.
"""
import os
import select
import subprocess
import sys


class XvfbError(Exception):
    pass


def start_xvfb(screen='1024x768x24', dpi=96):
    """Starts Xvfb on a display number it picks itself (-displayfd), so that
    runs in parallel never race for the same one. -noreset keeps what is set
    on the root window (resources) when the last client leaves, and spares
    measured start-ups the server starting over. Returns (process, ':N')."""
    rd, wr = os.pipe()
    try:
        proc = subprocess.Popen(['Xvfb', '-displayfd', str(wr), '-screen', '0', screen, '-dpi', str(dpi),
                                 '-nolisten', 'tcp', '-noreset'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(wr,))
    finally:
        os.close(wr)
    with os.fdopen(rd) as r:
        # Xvfb writes the number once it accepts connections; EOF means it died.
        ready, _, _ = select.select([r], [], [], 15)
        line = r.readline().strip() if ready else ''
    if not line.isdigit():
        proc.kill()
        proc.wait()
        raise XvfbError(f'Xvfb did not come up (exit code {proc.poll()})')
    return proc, f':{line}'


def stop_xvfb(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        xvfb, display = start_xvfb()
    except (XvfbError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop('WAYLAND_DISPLAY', None)
        return subprocess.call(argv, env=env)
    finally:
        stop_xvfb(xvfb)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
