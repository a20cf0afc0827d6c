#pragma once
// The original game's settings file, quobe.ini: sections of key=value lines.
// The file is parsed once and kept: a read looks at the file's bytes but
// parses them again only when they are not those kept (someone else wrote
// it); a write changes what is kept and writes it all back, each line with
// the line end it had (a new line with the file's first). Settings written
// together are one write.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IniSetting {
    std::string section;
    std::string key;
    std::string value;
};

struct IniFileLocation {
    bool sectionFound = false;
    size_t sectionLine = 0;
    bool keyFound = false;
    size_t keyLine = 0;
    size_t insertAt = 0;  // behind the section's last non-blank line
};

class IniFile {
public:
    // The file's lines without their line ends; none when it cannot be read.
    static std::vector<std::string> ReadLines(const std::string& path);
    static IniFileLocation Locate(const std::vector<std::string>& lines, std::string_view section,
                                  std::string_view key);
    static std::optional<std::string> Find(const std::string& path, std::string_view section,
                                           std::string_view key);
    // The value as a decimal number (negative reads as 0); the default only
    // when the key is missing.
    static int32_t GetInt(const std::string& path, std::string_view section, std::string_view key,
                          int32_t defaultValue);
    static std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view defaultValue);
    // Replaces or adds key=value and rewrites the file through a temporary
    // file beside it, so a failed write leaves the old file whole. A file that
    // is there but cannot be read (too large, a folder, no permission) is left
    // as it is and the result is false; writeError receives errno's value of
    // a write that failed. A file whose bytes would not change is not written.
    static bool SetValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value, int* writeError = nullptr);
    // SetValue for each setting in turn, the file written once with them
    // all; a setting that would carry the file past the reader's bound is
    // left out (EFBIG), the others written.
    static bool SetValues(const std::string& path, std::span<const IniSetting> settings,
                          int* writeError = nullptr);
    // How many times settings files have been split into settings in this run.
    static size_t ParseCount();
};

// Without leading and trailing blanks, tabs and carriage returns.
std::string TrimBlanks(std::string_view text);

// The same on the data folder's quobe.ini, found whatever the case of its
// name. In batch mode nothing is written and the writes return false. A
// write that fails is reported once, until a write succeeds again.
int32_t ReadIniInt(const char* section, const char* key, int32_t defaultValue);
// ReadIniInt for a setting with a range: a value outside low..high, or one
// that is not a whole decimal number (letters, an empty value), gives the
// default, as a missing key does.
int32_t ReadIniIntInRange(const char* section, const char* key, int32_t defaultValue, int32_t low,
                          int32_t high);
std::string ReadIniString(const char* section, const char* key, const char* defaultValue);
bool WriteIniInt(const char* section, const char* key, int32_t value);
bool WriteIniString(const char* section, const char* key, const char* value);
// Several settings as one write of the file.
bool WriteIniSettings(std::span<const IniSetting> settings);
// The path that ReadIniInt and the others use.
std::string QuobeIniPath();
