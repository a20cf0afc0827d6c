#!/usr/bin/env python3
"""Files of the sample installation named many times over.

  multiplied_names.py longer-plan PLAN BYTES
      The plan lengthened with copies of its own behaviours to at least BYTES
      (a valid plan: the copies are whole behaviour declarations).
  multiplied_names.py repeated-plans TEAM LINES
      The first skater of the team file names its plans over LINES SetPlans
      lines, ten times a line.
"""
import struct
import sys

INSTRUCTION, STRING, END_PLAN, DECLARE_BEHAVIOR = 0xABCDEFFF, 0xABCDEFFE, 0xFFFF0000, 0x70000


def skip(words, i):
    """The index after the operand at i."""
    w = words[i]
    i += 1
    if w == INSTRUCTION:
        node = words[i]
        i += 1
        if node == END_PLAN:
            return i
        count = words[i] & 0x7FFF
        i += 1
        for _ in range(count):
            i = skip(words, i)
        return i
    if w == STRING:
        while words[i] != 0:
            i += 1
        return i + 1
    return i


def longer_plan(path, target):
    data = open(path, "rb").read()
    (count,) = struct.unpack_from("<I", data)
    words = list(struct.unpack_from("<%dI" % count, data, 4))
    items, i = [], 0
    while i < len(words):
        j = skip(words, i)
        items.append(words[i:j])
        if words[i + 1] == END_PLAN:
            break
        i = j
    behaviours = [w for w in items if w[1] == DECLARE_BEHAVIOR]
    body = [w for w in items if w[1] != END_PLAN]
    size = 4 + 4 * sum(len(w) for w in items)
    k = 0
    while size < target:
        body.append(behaviours[k % len(behaviours)])
        size += 4 * len(behaviours[k % len(behaviours)])
        k += 1
    out = [x for w in body for x in w] + [INSTRUCTION, END_PLAN]
    open(path, "wb").write(struct.pack("<I%dI" % len(out), len(out), *out))


def repeated_plans(path, lines):
    text = open(path, "rb").read().decode("latin-1")
    marker = "SetPlans OffWing Human Defense"
    at = text.index(marker)
    end = text.index("\n", at)
    many = "\r\n".join("SetPlans" + " OffWing Human Defense" * 10 for _ in range(lines))
    open(path, "wb").write((text[:at] + many + text[end - (text[end - 1] == "\r"):]).encode("latin-1"))


if __name__ == "__main__":
    if sys.argv[1] == "longer-plan":
        longer_plan(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "repeated-plans":
        repeated_plans(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit("unknown kind " + sys.argv[1])
