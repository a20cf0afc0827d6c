#!/usr/bin/env python3
"""Starts a program with its standard output (or output and error) on a stream
whose reader has stopped taking bytes, or on a terminal that closes.
  stuck_stream.py KIND stdout|both PID_FILE PROGRAM [WORDS...]
KIND:
  pipe      a pipe as small as the system allows, full
  socket    a UNIX stream socket pair with the smallest send buffer, full
  terminal  a terminal of its own (openpty) whose reader took its last bytes
            and stopped: filled, then read until it has a little room, less
            than a line of 3000 characters needs
  hangup    the program leads a session whose controlling terminal is a
            terminal of its own, read as a terminal window reads it; on
            SIGUSR1 to this script the terminal closes, as when its window
            or ssh session goes
The program's pid goes to PID_FILE; the stop signals are given to it as a
terminal would (not ignored). Ends with the program's exit status, or 128 +
the signal that killed it, and holds the stream unread until then."""
import fcntl
import os
import select
import signal
import socket
import subprocess
import sys
import termios
import time

F_SETPIPE_SZ = 1031


def fill(fd):
    """Writes to fd until it takes nothing more, without changing the flags of
    the open file the program shares."""
    flags = fcntl.fcntl(fd, fcntl.F_GETFL)
    fcntl.fcntl(fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    for size in (4096, 1):
        try:
            while True:
                os.write(fd, b"x" * size)
        except BlockingIOError:
            pass
    fcntl.fcntl(fd, fcntl.F_SETFL, flags)


def room_above_zero(fd):
    return bool(select.select([], [fd], [], 0)[1])


def main():
    kind, streams, pid_file, program = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    keep = None  # the reader's end, held unread
    session = False
    if kind == "pipe":
        keep, writer = os.pipe()
        try:
            fcntl.fcntl(writer, F_SETPIPE_SZ, 4096)
        except OSError:
            pass
        fill(writer)
    elif kind == "socket":
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        theirs.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1)
        ours.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
        keep, writer = ours.detach(), theirs.detach()
        fill(writer)
    elif kind in ("terminal", "hangup"):
        keep, writer = os.openpty()
        session = kind == "hangup"
        if kind == "terminal":
            fill(writer)
            # The terminal polls writable again at the first room its reader
            # frees; a little more, so that a few short lines still fit, and
            # still less than a long line needs.
            while not room_above_zero(writer):
                os.read(keep, 64)
                time.sleep(0.002)
            taken = 0
            while taken < 1024:
                taken += len(os.read(keep, 1024 - taken))
    else:
        sys.exit(f"unknown kind {kind}")

    def start():
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
            signal.signal(number, signal.SIG_DFL)
        if session:
            os.setsid()
            fcntl.ioctl(1, termios.TIOCSCTTY, 0)

    hang_up = []
    signal.signal(signal.SIGUSR1, lambda *_: hang_up.append(True))
    redirect = {"stdout": writer}
    if streams == "both":
        redirect["stderr"] = writer
    child = subprocess.Popen(program, preexec_fn=start, **redirect)
    os.close(writer)
    with open(pid_file, "w") as out:
        out.write(f"{child.pid}\n")
    if session:
        while child.poll() is None and not hang_up:
            if select.select([keep], [], [], 0.05)[0]:
                try:
                    os.read(keep, 65536)
                except OSError:
                    break
        os.close(keep)
        keep = None
    status = child.wait()
    if keep is not None:
        os.close(keep)
    sys.exit(status if status >= 0 else 128 - status)


main()
