/*
 * Turns plain structs into the bytes of an animation file and the text of an assembly file. Both
 * functions build the whole result in memory and leave saving it to the caller. Counts come from
 * the data unless the struct overrides them, which lets a caller produce headers that disagree
 * with their contents.
 */
#include "tools/writers/AnimWriter.h"

#include <cstring>
#include <sstream>

#include "tools/writers/ByteBuilder.h"

namespace writers {

std::vector<uint8_t> WbaFileBytes(const WbaAnimation& a) {
    ByteBuilder out;
    out.FilePrefix(a.fileType, a.name, a.major, a.minor, a.patch, a.versionWord);
    out.I16(a.trackCount ? *a.trackCount : static_cast<int16_t>(a.tracks.size()));
    out.I16(a.frameCount);
    out.I16(0);
    out.F32(0.0f);
    out.I16(0);
    out.I16(a.lastFrame);
    for (const WbaTrack& t : a.tracks) {
        // Each triple is three 4-byte floats, so 2 positions and 3 angles make 60 bytes. The
        // 16-bit field can hold the count of at most 2730 triples.
        const size_t real = 12 * (t.positions.size() + t.angles.size());
        out.I16(0);
        out.I16(0);
        out.I16(t.dataBytes ? *t.dataBytes : static_cast<int16_t>(real));
        // Takes exactly three bytes: a shorter axes string is filled up with zeros, a longer one
        // cut.
        for (size_t i = 0; i < 3; ++i) out.U8(i < t.axes.size() ? static_cast<uint8_t>(t.axes[i]) : 0);
        for (int i = 0; i < 5; ++i) out.U8(0);
        out.I32(t.type);
        for (const auto& p : t.positions) {
            for (float f : p) out.F32(f);
        }
        for (const auto& e : t.angles) {
            for (float f : e) out.F32(f);
        }
    }
    return out.b;
}

std::string AssemblyFileText(const std::vector<AssmAssembly>& assemblies) {
    std::ostringstream text;
    text << "Assembly\tName\tNotes\r\n";
    text << "# segments: animation, description, start, end, slow, standard and fast rates, loops\r\n";
    for (const AssmAssembly& a : assemblies) {
        text << '\t' << a.name << "\t\r\n";
        for (const AssmSegment& s : a.segments) {
            text << "\t\t\t" << s.animation << '\t' << s.description << '\t' << s.start << '\t' << s.end
                 << '\t' << s.slowFps << '\t' << s.fps << '\t' << s.fastFps << '\t' << s.loops << "\r\n";
        }
        for (const AssmTrigger& t : a.triggers) {
            text << "\t\t\t\t" << t.segment << '\t' << t.frame << '\t' << t.keyword;
            // Without a sync target the line ends after the keyword, leaving the three columns out
            // instead of empty.
            if (!t.syncTarget.empty())
                text << '\t' << t.syncTarget << '\t' << t.syncSegment << '\t' << t.syncFrame;
            text << "\r\n";
        }
    }
    return text.str();
}

}  // namespace writers
