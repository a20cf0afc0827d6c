#include "app/core/Preferences.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "base/InstallDoor.h"
#include "base/PrintableName.h"

KeyConfigBinding g_KeyConfigBindings[kKeyConfigBindingCount] = {};
float g_PhysicsTuning[4] = {1.0f, 1.0f, 1.0f, 1.0f};
bool g_TuningV2Flag = false;
float g_TuningV2[5] = {1.0f, 1.0f, 1.0f, 1.0f, 2.0f};
PlanVector g_PlanVectors[4] = {};

namespace {

constexpr const char* kDefaultKeyConfig = "Data\\DftKeybd.cfg";
// The original reads the name into a path buffer of 260 characters.
constexpr size_t kMaxKeyConfigName = 259;
// Both files are a few lines of text; anything larger is not one of them.
constexpr uint64_t kMaxPreferencesBytes = 64 * 1024;
constexpr uint64_t kMaxKeyConfigBytes = 64 * 1024;

// A relative name is found in the game folder, as the original found it in
// the folder it ran from; reports keep the name as it was given.
PathString InGameFolder(const char* path) {
    if (!path) return PathString("");
    const bool absolute = path[0] == '/' || path[0] == '\\';
    return absolute ? PathString(path) : MakeDataPath(g_AppContext.gameFolder, path);
}

// Formatted input over the text of a file, as the original read it: a blank
// in a format skips any white space, numbers skip leading white space, other
// characters must match. Each scan stops at the first field that fails and
// leaves the position there, so the next scan starts at the same character.
class FormattedInput {
public:
    explicit FormattedInput(std::string text) : m_text(std::move(text)) {}

    void Blank() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    bool Literal(const char* chars) {
        for (; *chars; ++chars) {
            if (m_pos >= m_text.size() || m_text[m_pos] != *chars) return false;
            ++m_pos;
        }
        return true;
    }
    // A decimal integer; one beyond the int range is cut to its limit.
    bool Int(int& out) {
        Blank();
        size_t p = m_pos;
        bool negative = false;
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) negative = m_text[p++] == '-';
        if (p >= m_text.size() || !std::isdigit(static_cast<unsigned char>(m_text[p]))) return false;
        long long value = 0;
        for (; p < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[p])); ++p)
            value = std::min<long long>(value * 10 + (m_text[p] - '0'), 1LL << 32);
        if (negative) value = -value;
        out = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
        m_pos = p;
        return true;
    }
    bool Float(float& out) {
        Blank();
        // The text is zero-terminated, so the conversion cannot run past it.
        const char* start = m_text.c_str() + m_pos;
        char* end = nullptr;
        const float value = std::strtof(start, &end);
        if (end == start) return false;
        out = value;
        m_pos += size_t(end - start);
        return true;
    }

private:
    std::string m_text;
    size_t m_pos = 0;
};

// "%d %d %d: "
int ScanBinding(FormattedInput& in, int& a, int& b, int& c) {
    if (!in.Int(a)) return 0;
    in.Blank();
    if (!in.Int(b)) return 1;
    in.Blank();
    if (!in.Int(c)) return 2;
    if (in.Literal(":")) in.Blank();
    return 3;
}

// A blank, then count floats separated by blanks, stored as they are read.
int ScanFloats(FormattedInput& in, float* out, int count) {
    int read = 0;
    for (; read < count; ++read) {
        in.Blank();
        if (!in.Float(out[read])) break;
    }
    return read;
}

}  // namespace

bool ReadKeyConfig(const char* path, const char* defaultPath, KeyConfigBinding* bindings) {
    std::string text;
    // A few lines of numbers: copied, and read after.
    const ReadStatus status = door::Load(ToForwardSlashPath(InGameFolder(path).c_str()), kMaxKeyConfigBytes,
                                         [&](const door::LoadedFile& file) { text.assign(file.Bytes()); });
    if (status == ReadStatus::kMissing || status == ReadStatus::kUnreadable) {
        g_AppContext.ReportError("Configuration file \"%s\" is missing or cannot be opened.",
                                 PrintableName(path ? path : "").c_str());
    } else if (status != ReadStatus::kOk) {
        g_AppContext.ReportError("Configuration file \"%s\" %s.", PrintableName(path ? path : "").c_str(),
                                 DescribeReadStatus(status, kMaxKeyConfigBytes).c_str());
    }
    FormattedInput in(std::move(text));

    // A line that does not scan leaves the numbers as they were, so every
    // later binding repeats the last values read.
    int code = 0, first = 0, second = 0;
    int complete = 0;
    for (int i = 0; i < kKeyConfigBindingCount; ++i) {
        if (ScanBinding(in, code, first, second) == 3) ++complete;
        bindings[i] = {uint8_t(code), int16_t(first), int16_t(second)};
    }
    // Read as it is, but not in silence: no key would do anything.
    if (complete == 0) {
        g_AppContext.ReportMessage("Configuration file \"%s\" holds no key binding.",
                                   PrintableName(path ? path : "").c_str());
    }

    if (ScanFloats(in, g_PhysicsTuning, 4) != 4) return true;

    // "  @v02 %d %f %f %f %f %f :"
    in.Blank();
    int flag = 0;
    if (!in.Literal("@v02") || !in.Int(flag)) return true;
    if (ScanFloats(in, g_TuningV2, 5) != 5) return true;
    in.Blank();
    in.Literal(":");
    g_TuningV2Flag = uint8_t(flag) != 0;

    // " %f %f %f :" each, only while the one before gave three floats.
    for (PlanVector& v : g_PlanVectors) {
        float xyz[3] = {v.x, v.y, v.z};
        const int read = ScanFloats(in, xyz, 3);
        v = {xyz[0], xyz[1], xyz[2]};
        if (read != 3) break;
        in.Blank();
        in.Literal(":");
    }
    (void)defaultPath;
    return true;
}

bool ReadPreferences(const char* name) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, name);
    std::string text;
    std::string keyConfig = kDefaultKeyConfig;
    // A name taken from the preferences file is reported with where it stands.
    std::optional<ReportLocation> namedAt;
    const ReadStatus status = door::Load(ToForwardSlashPath(path.c_str()), kMaxPreferencesBytes,
                                         [&](const door::LoadedFile& file) { text.assign(file.Bytes()); });
    if (status == ReadStatus::kMissing || status == ReadStatus::kUnreadable) {
        g_AppContext.ReportMessage("Preferences file \"%s\" is missing or cannot be opened.",
                                   PrintableName(path.c_str()).c_str());
    } else if (status != ReadStatus::kOk) {
        g_AppContext.ReportMessage("Preferences file \"%s\" %s; the default key configuration is used.",
                                   PrintableName(path.c_str()).c_str(),
                                   DescribeReadStatus(status, kMaxPreferencesBytes).c_str());
    } else {
        size_t begin = 0;
        while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
        size_t end = begin;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end == begin)
            g_AppContext.ReportError("Zero bytes read from %s!", PrintableName(path.c_str()).c_str());
        // A longer name is cut to what the original's path buffer holds.
        keyConfig = text.substr(begin, std::min(end - begin, kMaxKeyConfigName));
        namedAt.emplace(ToForwardSlashPath(path.c_str()));
        namedAt->SetLine(1 + static_cast<int>(std::count(text.begin(), text.begin() + long(begin), '\n')));
    }
    g_KeyConfigPath = PathString(keyConfig.c_str());
    return ReadKeyConfig(g_KeyConfigPath.c_str(), kDefaultKeyConfig, g_KeyConfigBindings);
}
