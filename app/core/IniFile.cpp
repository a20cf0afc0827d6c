#include "app/core/IniFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/LoadAside.h"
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

void Fold(std::string& out, std::string_view text) {
    out.clear();
    for (char c : text) out += static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
}

// The settings file as parsed once, and the settings written since: what the
// file holds is always these, so a read finds a setting by a look-up and a
// write changes a line and writes the whole from here. Only the first section
// of each name counts, and in it the first line of each key, as Locate has it.
//
// The file's bytes stay as read; a line written is kept apart and placed
// where it goes when the whole is written: in place of the key's line, behind
// its section's last line that is not blank, or in a section added at the end.
// A file at the reader's bound is a million lines, so a line is held by its
// place, and each name once: a key's section by its number, never its name.
class Settings {
public:
    static constexpr int32_t kOwnLine = -1;

    // Why the parse was given up (past its load's budget), or nothing.
    // Without a budget (a file not there yet) nothing is counted.
    std::string Parse(const std::string& path, std::shared_ptr<const std::string> bytes,
                      ScopedLoadBudget* budget);
    bool Valid() const { return m_valid; }
    // Why the parse of the bytes held was given up, or nothing.
    const std::string& Damage() const { return m_damage; }
    void Forget() { *this = Settings{}; }
    // Whether the file now holds what this holds, without a parse.
    bool Holds(const std::string& path, const std::shared_ptr<const std::string>& bytes) const {
        return m_valid && path == m_path && ((bytes == m_read && !m_written) || *bytes == m_current);
    }
    // The key's line, without its end.
    std::optional<std::string> Line(std::string_view section, std::string_view key);
    // Sets key=value as a write of it would; false, with EFBIG, when the file
    // would pass the reader's bound, and then nothing changes.
    bool Set(std::string_view section, std::string_view key, std::string_view value, int& error);
    // The bytes the file holds with the settings set: what a write writes.
    std::string Render() const;
    // The bytes written are now the file's.
    void Written(std::string bytes) {
        m_current = std::move(bytes);
        m_written = true;
    }
    const std::string& Current() const { return m_current; }

private:
    struct KeyLine {
        uint64_t at = 0;         // the line's place in the bytes read
        uint32_t size = 0;       // its length, without its end
        int32_t own = kOwnLine;  // or the line written in its place
    };
    struct Section {
        uint64_t insertAt = 0;  // where a new key goes, in the bytes read
        int32_t added = -1;     // or the section added at the end
    };
    struct AddedSection {
        int32_t header = 0;
        std::vector<int32_t> lines;
    };

    int32_t Own(std::string line) {
        m_own.push_back(std::move(line));
        return int32_t(m_own.size() - 1);
    }
    std::string_view Text(const KeyLine& line) const {
        return line.own == kOwnLine ? std::string_view(*m_read).substr(line.at, line.size)
                                    : std::string_view(m_own[size_t(line.own)]);
    }

    bool m_valid = false;
    bool m_written = false;  // the bytes read are no longer the file's
    std::string m_damage;
    std::string m_path;
    std::shared_ptr<const std::string> m_read;  // the bytes as parsed
    std::string m_current;                      // the bytes the file holds now
    std::string m_fileEnd = "\r\n";             // the line end a new line takes
    uint64_t m_bodyEnd = 0;                     // the bytes read without an unended last line's CR
    bool m_lastLineEnded = true;                // none, or ended by a line feed
    bool m_lastLineBlank = true;                // no line, or a blank last line
    uint64_t m_size = 0;                        // of Render()
    std::map<std::string, uint32_t, std::less<>> m_sections;  // folded name -> section number
    std::vector<Section> m_sectionAt;
    std::map<std::pair<uint32_t, std::string>, KeyLine> m_keys;   // (section, folded key)
    std::deque<std::string> m_own;                                // lines written
    std::map<uint64_t, std::pair<uint32_t, int32_t>> m_replaced;  // line's place -> its length, own line
    std::map<uint64_t, std::vector<int32_t>> m_inserted;          // place -> own lines before it
    std::vector<AddedSection> m_added;
    std::string m_probe;  // a folded name looked up, reused
};

std::mutex g_ParsedLock;
Settings g_Parsed;
size_t g_ParseCount = 0;

std::string Settings::Parse(const std::string& path, std::shared_ptr<const std::string> bytes,
                            ScopedLoadBudget* budget) {
    ++g_ParseCount;
    Forget();
    m_path = path;
    m_read = std::move(bytes);
    const std::string_view all = *m_read;
    m_current.assign(all);
    std::pair<uint32_t, std::string> probe;
    bool active = false;
    bool fileEndFound = false;
    uint32_t section = 0;
    size_t start = 0;
    while (start < all.size()) {
        if (budget && budget->Spent()) {
            const bool stopped = budget->End() == LoadEnd::kStopped;
            std::shared_ptr<const std::string> read = m_read;
            Forget();
            // A stop only calls this parse off: the next read tries again.
            // A file past its budget gives no setting until its bytes change.
            if (!stopped) {
                m_valid = true;
                m_path = path;
                m_read = std::move(read);
                m_current.assign(all);
                m_damage = budget->Reason();
            }
            return m_damage;
        }
        size_t end = all.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended) end = all.size();
        std::string_view line = all.substr(start, end - start);
        const uint64_t at = start;
        start = end + 1;
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        if (ended && !fileEndFound) {
            m_fileEnd = cr ? "\r\n" : "\n";
            fileEndFound = true;
        }
        m_lastLineEnded = ended;
        const std::string_view t = TrimmedView(line);
        m_lastLineBlank = t.empty();
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            Fold(m_probe, TrimmedView(t.substr(1, t.size() - 2)));
            const auto [found, added] = m_sections.try_emplace(m_probe, uint32_t(m_sectionAt.size()));
            active = added;
            if (added) m_sectionAt.push_back({start > all.size() ? all.size() : start, -1});
            section = found->second;
            continue;
        }
        if (!active) continue;
        if (!t.empty()) m_sectionAt[section].insertAt = start > all.size() ? all.size() : start;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        probe.first = section;
        Fold(probe.second, TrimmedView(line.substr(0, eq)));
        if (m_keys.find(probe) == m_keys.end()) m_keys.emplace(probe, KeyLine{at, uint32_t(line.size())});
    }
    m_bodyEnd = all.size();
    if (!m_lastLineEnded && !all.empty() && all.back() == '\r') --m_bodyEnd;
    m_size = m_bodyEnd + (m_lastLineEnded ? 0 : m_fileEnd.size());
    m_valid = true;
    return {};
}

std::optional<std::string> Settings::Line(std::string_view section, std::string_view key) {
    Fold(m_probe, section);
    const auto found = m_sections.find(m_probe);
    if (found == m_sections.end()) return std::nullopt;
    std::pair<uint32_t, std::string> probe(found->second, std::string());
    Fold(probe.second, key);
    const auto line = m_keys.find(probe);
    if (line == m_keys.end()) return std::nullopt;
    return std::string(Text(line->second));
}

bool Settings::Set(std::string_view section, std::string_view key, std::string_view value, int& error) {
    std::string line = std::string(key) + "=" + std::string(value);
    Fold(m_probe, section);
    const auto named = m_sections.find(m_probe);
    std::pair<uint32_t, std::string> probe(named == m_sections.end() ? 0 : named->second, std::string());
    Fold(probe.second, key);
    const auto keyLine = named == m_sections.end() ? m_keys.end() : m_keys.find(probe);
    // What the write would add to the file; a file the reader would refuse is never written.
    uint64_t size = m_size;
    if (keyLine != m_keys.end()) {
        size = size - Text(keyLine->second).size() + line.size();
    } else if (named != m_sections.end()) {
        size += line.size() + m_fileEnd.size();
    } else {
        const bool blank = m_added.empty() ? m_lastLineBlank : false;
        size += (blank ? 0 : m_fileEnd.size()) + section.size() + 2 + line.size() + 2 * m_fileEnd.size();
    }
    if (size > kMaxIniBytes) {
        error = EFBIG;
        return false;
    }
    m_size = size;
    if (keyLine != m_keys.end()) {
        KeyLine& kept = keyLine->second;
        if (kept.own == kOwnLine) {
            kept.own = Own(std::move(line));
            m_replaced[kept.at] = {kept.size, kept.own};
        } else {
            m_own[size_t(kept.own)] = std::move(line);
        }
        return true;
    }
    if (named != m_sections.end()) {
        const Section& s = m_sectionAt[named->second];
        const int32_t own = Own(std::move(line));
        if (s.added >= 0) {
            m_added[size_t(s.added)].lines.push_back(own);
        } else {
            m_inserted[s.insertAt].push_back(own);
        }
        m_keys.emplace(std::move(probe), KeyLine{0, 0, own});
        return true;
    }
    const uint32_t number = uint32_t(m_sectionAt.size());
    m_sections.emplace(m_probe, number);
    m_sectionAt.push_back({0, int32_t(m_added.size())});
    AddedSection added;
    added.header = Own("[" + std::string(section) + "]");
    const int32_t own = Own(std::move(line));
    added.lines.push_back(own);
    m_added.push_back(std::move(added));
    probe.first = number;
    m_keys.emplace(std::move(probe), KeyLine{0, 0, own});
    return true;
}

std::string Settings::Render() const {
    const std::string_view all = *m_read;
    std::string out;
    out.reserve(m_size);
    uint64_t copied = 0;
    // The lines written in place of others, and before others, in the order of their places.
    auto replaced = m_replaced.begin();
    auto inserted = m_inserted.begin();
    const auto copyTo = [&](uint64_t at) {
        const uint64_t to = std::min<uint64_t>(at, m_bodyEnd);
        if (to > copied) out.append(all.substr(copied, to - copied));
        copied = std::max(copied, at);
    };
    while (replaced != m_replaced.end() || inserted != m_inserted.end()) {
        const bool insertFirst = replaced == m_replaced.end() ||
                                 (inserted != m_inserted.end() && inserted->first <= replaced->first);
        if (insertFirst) {
            if (inserted->first >= all.size()) break;
            copyTo(inserted->first);
            for (int32_t own : inserted->second) out += m_own[size_t(own)] + m_fileEnd;
            ++inserted;
        } else {
            copyTo(replaced->first);
            out += m_own[size_t(replaced->second.second)];
            // The line's own end follows it, copied with the rest.
            copied = replaced->first + replaced->second.first;
            ++replaced;
        }
    }
    copyTo(all.size());
    if (!m_lastLineEnded) out += m_fileEnd;
    for (; inserted != m_inserted.end(); ++inserted)
        for (int32_t own : inserted->second) out += m_own[size_t(own)] + m_fileEnd;
    for (size_t i = 0; i < m_added.size(); ++i) {
        if (i > 0 || !m_lastLineBlank) out += m_fileEnd;
        out += m_own[size_t(m_added[i].header)] + m_fileEnd;
        for (int32_t own : m_added[i].lines) out += m_own[size_t(own)] + m_fileEnd;
    }
    return out;
}

// Reads the file and runs use on its settings, parsed again only when its
// bytes are not those kept. Called with the lock held.
ReadStatus WithSettings(const std::string& path, std::string& reason, const std::function<void()>& use) {
    const ReadStatus status = door::Load(path, kMaxIniBytes, [&](const door::LoadedFile& file) {
        const std::shared_ptr<const std::string> bytes = file.Share();
        reason =
            g_Parsed.Holds(path, bytes) ? g_Parsed.Damage() : g_Parsed.Parse(path, bytes, &file.Budget());
        if (reason.empty() && g_Parsed.Valid()) use();
    });
    if (status != ReadStatus::kOk) g_Parsed.Forget();
    return status;
}

void ReportDamagedOnce(const std::string& path, const std::string& reason) {
    // Once, as a file that cannot be read is: until its bytes change, the
    // parse given up is not tried again.
    static std::string reported;
    if (reported == path) return;
    reported = path;
    const ReportWithoutLocation named;
    g_AppContext.ReportMessage("Settings file \"%s\" is damaged: %s; the default settings are used.",
                               PrintableName(path).c_str(), reason.c_str());
}

// The line of the key; nothing when the key or the file is missing.
std::optional<std::string> SettingLine(const std::string& path, std::string_view section,
                                       std::string_view key) {
    std::string reason;
    std::optional<std::string> line;
    ReadStatus status = ReadStatus::kOk;
    // The window answers while the file is read and parsed.
    RunLoadAsideInWindow([&] {
        const std::lock_guard<std::mutex> hold(g_ParsedLock);
        status = WithSettings(path, reason, [&] { line = g_Parsed.Line(section, key); });
    });
    // Reported with the lock let go: a report may read a setting.
    if (status != ReadStatus::kOk && status != ReadStatus::kMissing) ReportUnreadableOnce(path, status);
    if (!reason.empty()) ReportDamagedOnce(path, reason);
    return line;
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
    const IniSetting setting{std::string(section), std::string(key), std::string(value)};
    return SetValues(path, std::span<const IniSetting>(&setting, 1), writeError);
}

bool IniFile::SetValues(const std::string& path, std::span<const IniSetting> settings, int* writeError) {
    std::string reason, text;
    bool fits = true, changed = false;
    int error = 0;
    ReadStatus status = ReadStatus::kOk;
    // The window answers while the file is read and parsed.
    RunLoadAsideInWindow([&] {
        const std::lock_guard<std::mutex> hold(g_ParsedLock);
        status = WithSettings(path, reason, [] {});
        if (status == ReadStatus::kMissing) {
            g_Parsed.Parse(path, std::make_shared<const std::string>(), nullptr);
            status = ReadStatus::kOk;
        }
        // A file that is there but could not be read, or whose parse was
        // given up, is the user's, not ours to replace with the lines set now.
        if (status == ReadStatus::kOk && reason.empty() && g_Parsed.Valid()) {
            for (const IniSetting& s : settings)
                fits = g_Parsed.Set(s.section, s.key, s.value, error) && fits;
            text = g_Parsed.Render();
            // The start sets many settings to the values they already have.
            changed = text != g_Parsed.Current();
            if (changed) g_Parsed.Written(text);
        }
    });
    if (status != ReadStatus::kOk) {
        ReportUnreadableOnce(path, status);
        return false;
    }
    if (!reason.empty()) {
        ReportDamagedOnce(path, reason);
        return false;
    }
    if (writeError && error) *writeError = error;
    if (!changed) return fits;
    // Written aside, through a file renamed over the old one; a write that
    // failed leaves the old bytes, which the next read parses again.
    int code = 0;
    if (!WriteFileReplacing(path, text, &code)) {
        const std::lock_guard<std::mutex> hold(g_ParsedLock);
        g_Parsed.Forget();
        if (writeError) *writeError = code;
        return false;
    }
    return fits;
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
    const IniSetting setting{section, key, value ? value : ""};
    return WriteIniSettings(std::span<const IniSetting>(&setting, 1));
}

bool WriteIniSettings(std::span<const IniSetting> settings) {
    if (IsBatchMode()) return false;
    const std::string path = QuobeIniPath();
    int error = 0;
    if (IniFile::SetValues(path, settings, &error)) {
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
