#!/usr/bin/env python3
"""Watches a process's threads from outside, every 10 ms, until the process
ends or the file STOP appears, and prints each thread but the main one once
for each nice value it was seen at: "TID NAME NICE", with the last name it
was seen with (a library's thread may name itself after it set its
priority). A thread that lives a fraction of a second (a picture's decode) is
seen too.
    thread_nices.py PID STOP
"""
import os
import sys
import time


def main():
    pid, stop = sys.argv[1], sys.argv[2]
    seen, names = [], {}
    while not os.path.exists(stop):
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            break
        for tid in tasks:
            if tid == pid:
                continue
            try:
                with open(f"/proc/{pid}/task/{tid}/stat") as f:
                    head, _, tail = f.read().rpartition(")")
                # The name is in brackets; the nice value is the 19th field.
                name, nice = head.split("(", 1)[1], int(tail.split()[16])
            except (OSError, IndexError, ValueError):
                continue
            names[tid] = name.replace(" ", "_")
            if (tid, nice) not in seen:
                seen.append((tid, nice))
        time.sleep(0.01)
    for tid, nice in seen:
        print(tid, names[tid], nice)


if __name__ == "__main__":
    main()
