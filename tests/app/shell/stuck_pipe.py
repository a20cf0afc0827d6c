#!/usr/bin/env python3
"""Starts a program with one of its standard streams on a pipe that is full and
whose reader never reads, as behind a reader that hangs. The pipe is made as
small as the system allows and filled before the program starts, so its first
write on that stream blocks.
  stuck_pipe.py stdout|stderr PID_FILE PROGRAM [WORDS...]
The program's pid goes to PID_FILE; the stop signals are given to it as a
terminal would (not ignored). Ends with the program's exit status, or 128 +
the signal that killed it, and holds the pipe unread until then."""
import fcntl
import os
import signal
import subprocess
import sys

F_SETPIPE_SZ = 1031


def main():
    stream, pid_file, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    reader, writer = os.pipe()
    try:
        fcntl.fcntl(writer, F_SETPIPE_SZ, 4096)
    except OSError:
        pass
    # O_NONBLOCK belongs to the pipe's open file, which the program shares:
    # set only while filling.
    flags = fcntl.fcntl(writer, fcntl.F_GETFL)
    fcntl.fcntl(writer, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        while True:
            os.write(writer, b"x" * 4096)
    except BlockingIOError:
        pass
    try:
        while True:
            os.write(writer, b"x")
    except BlockingIOError:
        pass
    fcntl.fcntl(writer, fcntl.F_SETFL, flags)

    def plain_signals():
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
            signal.signal(number, signal.SIG_DFL)

    streams = {"stdout": writer} if stream == "stdout" else {"stderr": writer}
    child = subprocess.Popen(program, preexec_fn=plain_signals, **streams)
    os.close(writer)
    with open(pid_file, "w") as out:
        out.write(f"{child.pid}\n")
    status = child.wait()
    os.close(reader)
    sys.exit(status if status >= 0 else 128 - status)


main()
