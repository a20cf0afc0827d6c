#!/usr/bin/env python3
"""Starts a program with its standard output on a stream a user may give it,
and reports what reached whom.
  stop_streams.py CASE OUT_FILE PROGRAM [WORDS...]
CASE:
  pipeline-SIG  the program's standard output piped into `tee OUT_FILE`, both
                in a process group of their own; once a line of a match is
                out, SIG (INT, HUP or TERM) goes to the whole group, as Ctrl+C
                or a closed terminal sends it
  master        standard output a terminal's master side: what the terminal's
                other side reads, once the program has ended, goes to OUT_FILE
  other-tty     standard output /dev/tty opened by a process whose terminal is
                not the program's: what that terminal reads goes to OUT_FILE,
                what the program's own terminal reads to OUT_FILE.own
  tostop        the program a background job of a terminal set to stop the
                writes of background jobs; once it is stopped by its first
                write, SIGTERM then SIGCONT (as `kill %1`); the tenths of a
                second from the kill to its end go to OUT_FILE
  tostop-stderr as tostop, the terminal the program's standard error
Ends with the program's exit status, or 128 + the signal that killed it."""
import os
import select
import signal
import subprocess
import sys
import termios
import time
import tty


def status_of(wait_status):
    if os.WIFSIGNALED(wait_status):
        return 128 + os.WTERMSIG(wait_status)
    return os.WEXITSTATUS(wait_status)


def plain_signals():
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGPIPE, signal.SIGTTOU):
        signal.signal(number, signal.SIG_DFL)


def pipeline(name, out_file, program):
    number = getattr(signal, "SIG" + name)

    def group_of_its_own():
        plain_signals()
        os.setpgid(0, 0)

    tee = subprocess.Popen(["tee", out_file], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                           preexec_fn=group_of_its_own)

    def join_tee():
        plain_signals()
        os.setpgid(0, tee.pid)

    child = subprocess.Popen(program, stdout=tee.stdin, preexec_fn=join_tee)
    tee.stdin.close()
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline and child.poll() is None:
        try:
            with open(out_file) as out:
                if any(line.startswith("match ") for line in out):
                    break
        except OSError:
            pass
        time.sleep(0.05)
    os.killpg(tee.pid, number)
    status = child.wait()
    tee.wait()
    return status if status >= 0 else 128 - status


def read_out(readers):
    """Reads what each terminal (fd -> bytearray) holds, once its writer has ended."""
    for fd in readers:
        try:
            while select.select([fd], [], [], 0.2)[0]:
                got = os.read(fd, 65536)
                if not got:
                    break
                readers[fd] += got
        except OSError:
            pass


def read_until_end(pid, readers):
    """Reads each terminal (fd -> bytearray) until the program ends; its status."""
    while True:
        ready, _, _ = select.select(list(readers), [], [], 0.05)
        for fd in ready:
            try:
                readers[fd] += os.read(fd, 65536)
            except OSError:
                pass
        done, wait_status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    read_out(readers)
    return status_of(wait_status)


def master(out_file, program):
    side, other = os.openpty()
    tty.setraw(other)
    child = subprocess.Popen(program, stdout=side, preexec_fn=plain_signals)
    # The other side is read only once the program has ended, as a reader
    # slower than the program would (the run's few lines fit the terminal's
    # buffer). The master side stays open here until then: its last close
    # hangs the other side up, which throws away what it has not read, so a
    # reader that fell behind on a loaded machine lost the last lines.
    status = status_of(os.waitpid(child.pid, 0)[1])
    readers = {other: bytearray()}
    read_out(readers)
    os.close(side)
    with open(out_file, "wb") as out:
        out.write(readers[other])
    return status


def other_tty(out_file, program):
    given_master, given_side = os.openpty()
    own_master, own_side = os.openpty()
    for fd in (given_side, own_side):
        tty.setraw(fd)
    pid = os.fork()
    if pid == 0:
        # A session whose terminal is the given one opens /dev/tty; the
        # program runs in a session of its own whose terminal is the other.
        try:
            os.setsid()
            os.close(os.open(os.ttyname(given_side), os.O_RDWR))
            stream = os.open("/dev/tty", os.O_WRONLY)
            program_pid = os.fork()
            if program_pid == 0:
                os.setsid()
                os.close(os.open(os.ttyname(own_side), os.O_RDWR))
                os.dup2(stream, 1)
                plain_signals()
                os.execvp(program[0], program)
            os._exit(status_of(os.waitpid(program_pid, 0)[1]))
        except BaseException:
            os._exit(99)
    os.close(given_side)
    os.close(own_side)
    readers = {given_master: bytearray(), own_master: bytearray()}
    status = read_until_end(pid, readers)
    with open(out_file, "wb") as out:
        out.write(readers[given_master])
    with open(out_file + ".own", "wb") as out:
        out.write(readers[own_master])
    return status


def stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "T"
    except OSError:
        return False


def tostop(out_file, program, stream=1):
    terminal, side = os.openpty()
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            os.close(os.open(os.ttyname(side), os.O_RDWR))
            attributes = termios.tcgetattr(side)
            attributes[3] |= termios.TOSTOP
            termios.tcsetattr(side, termios.TCSANOW, attributes)
            program_pid = os.fork()
            if program_pid == 0:
                os.setpgid(0, 0)
                os.dup2(side, stream)
                plain_signals()
                os.execvp(program[0], program)
            os.setpgid(program_pid, program_pid)
            deadline = time.monotonic() + 300
            while not stopped(program_pid) and time.monotonic() < deadline:
                time.sleep(0.02)
            # A user's kill comes a moment later.
            time.sleep(0.5)
            killed = time.monotonic()
            os.kill(program_pid, signal.SIGTERM)
            os.kill(program_pid, signal.SIGCONT)
            bound = killed + 60
            while time.monotonic() < bound:
                done, wait_status = os.waitpid(program_pid, os.WNOHANG)
                if done:
                    break
                time.sleep(0.02)
            else:
                os.kill(program_pid, signal.SIGKILL)
                wait_status = os.waitpid(program_pid, 0)[1]
            with open(out_file, "w") as out:
                out.write(f"{int((time.monotonic() - killed) * 10)}\n")
            os._exit(status_of(wait_status))
        except BaseException:
            os._exit(99)
    os.close(side)
    return read_until_end(pid, {terminal: bytearray()})


def main():
    case, out_file, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    if case.startswith("pipeline-"):
        status = pipeline(case[len("pipeline-"):], out_file, program)
    else:
        cases = {"master": master, "other-tty": other_tty, "tostop": tostop,
                 "tostop-stderr": lambda out, words: tostop(out, words, 2)}
        status = cases[case](out_file, program)
    sys.exit(status)


main()
