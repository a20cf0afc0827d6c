#!/usr/bin/env python3
"""Watches a process's main thread from outside until the process ends, and
prints the CPU time of its longest busy stretch: the time it ran through
samples, every 10 ms, that each found it running or waiting to run. A thread
that draws its frames and waits between them is found asleep at some of them.
    busy_stretch.py PID
"""
import os
import sys
import time


def sample(pid):
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # The state, then user and system time in clock ticks (fields 3, 14, 15).
    return fields[0], int(fields[11]) + int(fields[12])


def main():
    pid = int(sys.argv[1])
    tick = os.sysconf("SC_CLK_TCK")
    longest = 0
    start = None
    while True:
        try:
            state, cpu = sample(pid)
        except (OSError, IndexError, ValueError):
            break
        if state == "Z":
            break
        if state == "R":
            if start is None:
                start = cpu
            longest = max(longest, cpu - start)
        else:
            start = None
        time.sleep(0.01)
    print(f"{longest / tick:.2f}")


main()
