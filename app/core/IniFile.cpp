#include "app/core/IniFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "base/CaseBlind.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A header is "[name]" once trimmed; name is the trimmed text inside.
bool SectionName(const std::string& line, std::string& name) {
    const std::string t = TrimBlanks(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = TrimBlanks(std::string_view(t).substr(1, t.size() - 2));
    return true;
}

bool KeyOf(const std::string& line, std::string& key) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = TrimBlanks(std::string_view(line).substr(0, eq));
    return true;
}

bool Same(const std::string& a, std::string_view b) {
    return EqualsNoCase(a, b);
}

// A failed write of the settings was reported and none has succeeded since.
bool g_SettingsWriteFailed = false;

// A settings file of a few sections; a larger file is not one.
constexpr uint64_t kMaxIniBytes = 1u << 20;

// Every read reads the file again, so a file that is there but cannot be read
// is reported once, not on every read.
void ReportUnreadableOnce(const std::string& path, ReadStatus status) {
    static std::string reported;
    if (reported == path) return;
    reported = path;
    const ReportWithoutLocation named;
    g_AppContext.ReportMessage("Settings file \"%s\" %s; the default settings are used.", path.c_str(),
                               DescribeReadStatus(status, kMaxIniBytes).c_str());
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

namespace {

// The file's lines, and whether the file was there to be read; text receives
// its bytes and ends, when given, each line's own line end ("" for a last line
// without one).
ReadStatus ReadLinesOf(const std::string& path, std::vector<std::string>& lines, std::string& text,
                       std::vector<std::string>* ends = nullptr) {
    lines.clear();
    if (ends) ends->clear();
    text.clear();
    const ReadStatus status =
        door::Load(path, kMaxIniBytes, [&](const door::LoadedFile& file) { text.assign(file.Bytes()); });
    if (status != ReadStatus::kOk) {
        if (status != ReadStatus::kMissing) ReportUnreadableOnce(path, status);
        return status;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        std::string line = text.substr(start, end - start);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        lines.push_back(std::move(line));
        if (ends) ends->push_back(ended ? (cr ? "\r\n" : "\n") : (cr ? "\r" : ""));
        start = end + 1;
    }
    return ReadStatus::kOk;
}

}  // namespace

namespace {

std::string_view TrimmedView(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void AppendFolded(std::string& out, std::string_view text) {
    for (char c : text) out += static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
}

// A section and key as the parse files them: case folded, a line end between.
std::string SettingName(std::string_view section, std::string_view key) {
    std::string name;
    name.reserve(section.size() + key.size() + 1);
    AppendFolded(name, section);
    name += '\n';
    AppendFolded(name, key);
    return name;
}

// The settings file as last parsed: its bytes, and the line of each key of
// the first section of each name (the first line of a key), as Locate finds
// it. A file at the reader's bound is a million lines, and the game reads a
// setting dozens of times on a start: it is split once, not once a read.
struct ParsedSettings {
    bool valid = false;
    std::string path;
    std::string text;
    std::unordered_map<std::string, std::string> lines;
};

std::mutex g_ParsedLock;
ParsedSettings g_Parsed;
size_t g_ParseCount = 0;

// Why the parse was given up (past its load's budget), or nothing: then the
// file gives no setting.
std::string Parse(const std::string& path, std::string&& text) {
    ++g_ParseCount;
    ScopedLoadBudget budget(text.size());
    g_Parsed.valid = true;
    g_Parsed.path = path;
    g_Parsed.text = std::move(text);
    g_Parsed.lines.clear();
    std::unordered_map<std::string, bool> sections;
    std::string section;
    bool active = false;
    const std::string_view all = g_Parsed.text;
    size_t start = 0;
    for (uint64_t lines = 0; start < all.size(); ++lines) {
        // The budget's clock is a system call: it is asked every few lines.
        if (lines % 4096 == 0 && budget.Spent()) {
            g_Parsed.lines.clear();
            // A stop only calls this parse off: the next read tries again.
            if (budget.End() == LoadEnd::kStopped) g_Parsed.valid = false;
            return budget.End() == LoadEnd::kStopped ? std::string() : budget.Reason();
        }
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view t = TrimmedView(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = SettingName(TrimmedView(t.substr(1, t.size() - 2)), "");
            active = sections.emplace(section, true).second;
            continue;
        }
        if (!active) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name = section;
        AppendFolded(name, TrimmedView(line.substr(0, eq)));
        g_Parsed.lines.emplace(std::move(name), std::string(line));
    }
    return {};
}

// The line of the key, read from the file as it is now; parsed again only
// when its bytes changed. Nothing when the key or the file is missing.
std::optional<std::string> SettingLine(const std::string& path, std::string_view section,
                                       std::string_view key) {
    std::string reason;
    std::optional<std::string> line;
    const ReadStatus status = door::Load(path, kMaxIniBytes, [&](const door::LoadedFile& file) {
        const std::lock_guard<std::mutex> hold(g_ParsedLock);
        if (!g_Parsed.valid || g_Parsed.path != path || g_Parsed.text != file.Bytes())
            reason = Parse(path, std::string(file.Bytes()));
        if (reason.empty()) {
            const auto found = g_Parsed.lines.find(SettingName(section, key));
            if (found != g_Parsed.lines.end()) line = found->second;
        }
    });
    if (status != ReadStatus::kOk) {
        if (status != ReadStatus::kMissing) ReportUnreadableOnce(path, status);
        return std::nullopt;
    }
    if (reason.empty()) return line;
    // Once, as a file that cannot be read is: until its bytes change, the
    // parse given up is not tried again.
    static std::string reported;
    if (reported != path) {
        reported = path;
        const ReportWithoutLocation named;
        g_AppContext.ReportMessage("Settings file \"%s\" is damaged: %s; the default settings are used.",
                                   PrintableName(path).c_str(), reason.c_str());
    }
    return std::nullopt;
}

void ForgetParsed() {
    const std::lock_guard<std::mutex> hold(g_ParsedLock);
    g_Parsed = ParsedSettings{};
}

}  // namespace

size_t IniFile::ParseCount() {
    const std::lock_guard<std::mutex> hold(g_ParsedLock);
    return g_ParseCount;
}

std::vector<std::string> IniFile::ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text;
    ReadLinesOf(path, lines, text);
    return lines;
}

IniFileLocation IniFile::Locate(const std::vector<std::string>& lines, std::string_view section,
                                std::string_view key) {
    IniFileLocation loc;
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (SectionName(lines[i], name)) {
            // Only the first section of a name counts.
            if (loc.sectionFound) break;
            if (Same(name, section)) {
                loc.sectionFound = true;
                loc.sectionLine = i;
                loc.insertAt = i + 1;
            }
        } else if (loc.sectionFound) {
            if (!TrimBlanks(lines[i]).empty()) loc.insertAt = i + 1;
            if (KeyOf(lines[i], name) && Same(name, key)) {
                loc.keyFound = true;
                loc.keyLine = i;
                break;
            }
        }
    }
    return loc;
}

std::optional<std::string> IniFile::Find(const std::string& path, std::string_view section,
                                         std::string_view key) {
    const auto line = SettingLine(path, section, key);
    if (!line) return std::nullopt;
    return TrimBlanks(std::string_view(*line).substr(line->find('=') + 1));
}

int32_t IniFile::GetInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t defaultValue) {
    const auto value = Find(path, section, key);
    if (!value) return defaultValue;
    // Leading blanks, a sign and digits; no digits gives 0 and values beyond
    // the 32-bit range give its limit.
    long long n = std::strtoll(value->c_str(), nullptr, 10);
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < 0) n = 0;
    return int32_t(n);
}

std::string IniFile::GetString(const std::string& path, std::string_view section, std::string_view key,
                               std::string_view defaultValue) {
    const auto value = Find(path, section, key);
    return value ? *value : std::string(defaultValue);
}

bool IniFile::SetValue(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value, int* writeError) {
    // The start sets many settings to the values they already have: a line
    // that already reads key=value, in a file whose every line ends, would be
    // written back byte for byte.
    const auto current = SettingLine(path, section, key);
    if (current && *current == std::string(key) + "=" + std::string(value)) {
        const std::lock_guard<std::mutex> hold(g_ParsedLock);
        if (g_Parsed.valid && g_Parsed.path == path &&
            (g_Parsed.text.empty() || g_Parsed.text.back() == '\n'))
            return true;
    }
    // Whatever happens below, the file may change.
    struct Forget {
        ~Forget() { ForgetParsed(); }
    } forget;
    std::vector<std::string> lines, ends;
    std::string before;
    // A file that is there but could not be read is the user's, not ours to
    // replace with the one line written now.
    const ReadStatus status = ReadLinesOf(path, lines, before, &ends);
    if (status != ReadStatus::kOk && status != ReadStatus::kMissing) return false;
    // Each line keeps its own line end; a line written now takes the file's
    // first one (CR LF in a new file): a file of LF line ends rewritten with
    // CR LF could grow past what the reader takes.
    std::string fileEnd = "\r\n";
    for (const std::string& end : ends)
        if (end == "\n" || end == "\r\n") {
            fileEnd = end;
            break;
        }
    for (std::string& end : ends)
        if (end != "\n" && end != "\r\n") end = fileEnd;
    const auto loc = Locate(lines, section, key);
    std::string line = std::string(key) + "=" + std::string(value);
    if (loc.keyFound) {
        lines[loc.keyLine] = std::move(line);
    } else if (loc.sectionFound) {
        lines.insert(lines.begin() + std::ptrdiff_t(loc.insertAt), std::move(line));
        ends.insert(ends.begin() + std::ptrdiff_t(loc.insertAt), fileEnd);
    } else {
        if (!lines.empty() && !TrimBlanks(lines.back()).empty()) {
            lines.emplace_back();
            ends.push_back(fileEnd);
        }
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(line));
        ends.insert(ends.end(), 2, fileEnd);
    }

    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i];
    // The start sets many settings to the values they already have.
    if (status == ReadStatus::kOk && text == before) return true;
    // Never a file the next read would refuse.
    if (text.size() > kMaxIniBytes) {
        if (writeError) *writeError = EFBIG;
        return false;
    }
    return WriteFileReplacing(path, text, writeError);
}

std::string QuobeIniPath() {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, "quobe.ini");
    return ResolveBackslashPath(path.c_str());
}

int32_t ReadIniInt(const char* section, const char* key, int32_t defaultValue) {
    return IniFile::GetInt(QuobeIniPath(), section, key, defaultValue);
}

int32_t ReadIniIntInRange(const char* section, const char* key, int32_t defaultValue, int32_t low,
                          int32_t high) {
    // Read strictly: the plain read takes letters or an empty value as 0 and
    // a negative number as 0, which would pass for a value inside the range.
    const auto text = IniFile::Find(QuobeIniPath(), section, key);
    if (!text || text->empty()) return defaultValue;
    const char* begin = text->c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    const bool number =
        errno == 0 && end != begin && *end == '\0' && !std::isspace(static_cast<unsigned char>(*begin));
    return number && value >= low && value <= high ? static_cast<int32_t>(value) : defaultValue;
}

std::string ReadIniString(const char* section, const char* key, const char* defaultValue) {
    return IniFile::GetString(QuobeIniPath(), section, key, defaultValue ? defaultValue : "");
}

bool WriteIniInt(const char* section, const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteIniString(section, key, text);
}

bool WriteIniString(const char* section, const char* key, const char* value) {
    if (IsBatchMode()) return false;
    const std::string path = QuobeIniPath();
    int error = 0;
    if (IniFile::SetValue(path, section, key, value ? value : "", &error)) {
        g_SettingsWriteFailed = false;
        return true;
    }
    // Once, not for each of the settings the start writes in a row; again
    // only after a write has succeeded.
    if (error != 0 && !g_SettingsWriteFailed) {
        g_SettingsWriteFailed = true;
        const ReportWithoutLocation named;
        g_AppContext.ReportMessage(
            "Settings file \"%s\" could not be written: %s. Settings changed now are not kept.",
            PrintableName(path).c_str(), std::strerror(error));
    }
    return false;
}
