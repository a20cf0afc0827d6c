#!/usr/bin/env python3
# Makes a file of the sample installation large but inside its loader's
# bounds, as a hostile or careless installation might hold it.
#   hostile_loads.py sounds SNDFILES.LST BYTES   comment lines appended to the sound list
#   hostile_loads.py sound-names SNDFILES.LST BYTES
#                                                sounds of distinct names appended to the list
#   hostile_loads.py enums ENUMIDS.H NAMES       four more enumerations of NAMES names each
#   hostile_loads.py packdiff PACK BYTES          a plan fix for the rok, plans/ROK.diff, of
#                                                BYTES line ends, deflated at the most
#   hostile_loads.py typedefs ENUMIDS.H LINES    LINES more `typedef int pad_N;` lines, between
#                                                the header's enumerations and after them
#   hostile_loads.py anon-enums ENUMIDS.H BYTES  BYTES of one-member enumerations without names
#   hostile_loads.py high-enums ENUMIDS.H 0      four enumerations of one member each, valued
#                                                near the largest value a member may have
#   hostile_loads.py info-letters INFOBTXT.LST BYTES
#                                                one-letter lines appended to the list
#   hostile_loads.py packtokens PACK COUNT       a plan fix for the coach, plans/COACH.diff, that
#                                                inserts one line of COUNT "}", deflated at the most
#   hostile_loads.py comments FILE BYTES         comment lines appended to a list (teams.cat, the
#                                                text cache)
import sys

kind, path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
if kind == "sounds":
    line = b"# a comment line of the sound list, passed over by every reader\r\n"
    with open(path, "ab") as f:
        f.write(b"\r\n" + line * (size // len(line)))
elif kind == "sound-names":
    # Each a name of its own: every one becomes a plan symbol of its own.
    lines, total, i = [], 0, 0
    while total < size:
        line = b"Hostile%07d 100 0 0\r\n" % i
        lines.append(line)
        total += len(line)
        i += 1
    with open(path, "ab") as f:
        f.write(b"\r\n" + b"".join(lines))
elif kind == "enums":
    with open(path, "rb") as f:
        data = f.read()
    at = data.rindex(b"#endif")
    out = bytearray()
    for e in range(4):
        out += b"enum Hostile%d\r\n{\r\n" % e
        out += b"".join(b"    id_H%d_%07d,\r\n" % (e, i) for i in range(size - 1))
        out += b"    id_H%d_last\r\n};\r\n\r\n" % e
    with open(path, "wb") as f:
        f.write(data[:at] + bytes(out) + data[at:])
elif kind == "packdiff":
    import zipfile
    with zipfile.ZipFile(path, "a", zipfile.ZIP_DEFLATED, compresslevel=9) as pack:
        pack.writestr("plans/ROK.diff", b"\n" * size)
elif kind == "typedefs":
    # Declarations outside every enumeration's body, spread over the gaps
    # before, between and after the header's enumerations: the parse spends
    # its time between records, not inside one.
    with open(path, "rb") as f:
        data = f.read()
    gaps = [data.index(b"enum ")]
    at = data.find(b"};", gaps[0])
    while at >= 0:
        gaps.append(at + 2)
        at = data.find(b"};", at + 2)
    lines = [b"\r\ntypedef int pad_%d;" % i for i in range(size)]
    share = -(-size // len(gaps))
    out, last = bytearray(), 0
    for k, gap in enumerate(gaps):
        out += data[last:gap] + b"".join(lines[k * share:(k + 1) * share]) + b"\r\n"
        last = gap
    out += data[last:]
    with open(path, "wb") as f:
        f.write(bytes(out))
elif kind in ("anon-enums", "high-enums"):
    with open(path, "rb") as f:
        data = f.read()
    at = data.rindex(b"#endif")
    if kind == "anon-enums":
        block = b"enum { id_ANON_a };\r\n"
        out = block * (size // len(block))
    else:
        out = b"".join(b"enum High%d\r\n{\r\n    id_HIGH%d = %d\r\n};\r\n" % (e, e, 1048575 - e) for e in range(4))
    with open(path, "wb") as f:
        f.write(data[:at] + out + data[at:])
elif kind == "info-letters":
    with open(path, "ab") as f:
        f.write(b"\r\n" + b"a\r\n" * (size // 3))
elif kind == "packtokens":
    import zipfile
    with zipfile.ZipFile(path, "a", zipfile.ZIP_DEFLATED, compresslevel=9) as pack:
        pack.writestr("plans/COACH.diff", b"@@ -1,0 +1 @@\n+" + b"}" * size + b"\n")
elif kind == "comments":
    with open(path, "ab") as f:
        f.write(b"\r\n" + b"#\r\n" * (size // 3))
else:
    sys.exit("unknown kind " + kind)
