#!/usr/bin/env python3
# Makes a file of the sample installation large but inside its loader's
# bounds, as a hostile or careless installation might hold it.
#   hostile_loads.py sounds SNDFILES.LST BYTES   comment lines appended to the sound list
#   hostile_loads.py sound-names SNDFILES.LST BYTES
#                                                sounds of distinct names appended to the list
#   hostile_loads.py enums ENUMIDS.H NAMES       four more enumerations of NAMES names each
#   hostile_loads.py short-enums ENUMIDS.H NAMES four more enumerations of NAMES names each, every
#                                                name its own short name (8 bytes, no `id_` prefix)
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
#   hostile_loads.py material-names AWAYKIT.MAT BYTES
#                                                a material of distinct texture names appended
#   hostile_loads.py ini-without-keys QUOBE.INI BYTES
#                                                the settings without their [Keys] section, grown
#                                                to BYTES by comment lines
#   hostile_loads.py ini-long-section QUOBE.INI BYTES
#                                                a section of a name of half the bytes appended,
#                                                of keys of 4,080 bytes, half of them the same
#   hostile_loads.py anim-links ANIMDATA FILES   26 links to the folder itself inside it, FILES
#                                                more files, and AnimAssm.txt naming the glide
#                                                animation by 1,698 spellings through the links
#   hostile_loads.py team-links DATA FILES       28 links to the data folder inside it, FILES
#                                                more files, and teams.cat naming its first team
#                                                by a spelling through each link
#   hostile_loads.py comments FILE BYTES         comment lines appended to a list (teams.cat, the
#                                                text cache)
import os
import string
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
elif kind in ("enums", "short-enums"):
    # Four enumerations before the header's #endif: hostile long names with a
    # closing member, or plain short ones.
    with open(path, "rb") as f:
        data = f.read()
    at = data.rindex(b"#endif")
    out = bytearray()
    for e in range(4):
        if kind == "enums":
            out += b"enum Hostile%d\r\n{\r\n" % e
            out += b"".join(b"    id_H%d_%07d,\r\n" % (e, i) for i in range(size - 1))
            out += b"    id_H%d_last\r\n" % e
        else:
            out += b"enum Plain%d\r\n{\r\n" % e
            out += b"".join(b"a%07d,\r\n" % (e * size + i) for i in range(size))
        out += b"};\r\n\r\n"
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
elif kind == "material-names":
    lines, total, i = [b"\r\nnewmtl hostile\r\n"], 0, 0
    while total < size:
        line = b"tx H%07d\r\n" % i
        lines.append(line)
        total += len(line)
        i += 1
    with open(path, "ab") as f:
        f.write(b"".join(lines))
elif kind == "ini-without-keys":
    with open(path, "rb") as f:
        kept, inside = [], False
        for line in f.read().split(b"\r\n"):
            if line.strip().startswith(b"["):
                inside = line.strip().lower() == b"[keys]"
            if not inside:
                kept.append(line)
    text = b"\r\n".join(kept).rstrip(b"\r\n") + b"\r\n"
    comment = b"; a comment line of the settings, kept as it is\r\n"
    text += comment * ((size - len(text)) // len(comment))
    with open(path, "wb") as f:
        f.write(text)
elif kind == "ini-long-section":
    with open(path, "rb") as f:
        text = f.read()
    text += b"[" + b"S" * (size // 2) + b"]\r\n"
    i = 0
    while len(text) + 4100 < size:
        text += b"k" * 4080 + b"%d=%d\r\n" % (i % 60, i)
        i += 1
    with open(path, "wb") as f:
        f.write(text)
elif kind in ("anim-links", "team-links"):
    letters = string.ascii_lowercase if kind == "anim-links" else [chr(ord("a") + i) for i in range(26)] + ["y0", "z0"]
    for name in letters:
        os.symlink(".", os.path.join(path, name))
    for i in range(size):
        open(os.path.join(path, "pad%05d.txt" % i), "wb").close()
    if kind == "anim-links":
        # 283 assemblies of six segments, each through another way to the folder.
        spellings = ["%s/%s/%s" % (x, y, name) for name in ("SKATE", "Skate") for x in letters for y in letters]
        spellings += ["%s/%s/%s/sKATE" % (x, y, z) for x in letters for y in letters for z in letters]
        spellings = spellings[:283 * 6]
        out = bytearray()
        for a in range(283):
            out += b"\tAA_Hostile%03d\t\r\n" % a
            for s6 in spellings[a * 6:(a + 1) * 6]:
                out += b"\t\t\t" + s6.encode() + b"\tglide\t0\t15\t30\t30\t0.2\t0\r\n"
        with open(os.path.join(path, "AnimAssm.txt"), "ab") as f:
            f.write(bytes(out))
    else:
        with open(os.path.join(path, "teams.cat"), "rb") as f:
            catalog = f.read()
        first = [l for l in catalog.split(b"\r\n") if l.strip() and not l.startswith(b"#")][0].strip()
        with open(os.path.join(path, "teams.cat"), "ab") as f:
            f.write(b"".join(b"%s/%s\r\n" % (name.encode(), first.lower()) for name in letters))
elif kind == "comments":
    with open(path, "ab") as f:
        f.write(b"\r\n" + b"#\r\n" * (size // 3))
else:
    sys.exit("unknown kind " + kind)
