#include "app/core/FileSystem.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/core/PathString.h"

namespace fs = std::filesystem;

namespace {

InstallPathWarningSink& WarningSink() {
    static InstallPathWarningSink sink;
    return sink;
}

void Warn(const std::string& message) {
    if (WarningSink()) {
        WarningSink()(message);
    } else {
        SDL_Log("%s", message.c_str());
    }
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The names in folder that equal name without regard to ASCII case, sorted.
std::vector<std::string> CaseBlindMatches(const std::string& folder, const std::string& name) {
    std::vector<std::string> matches;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsNoCase(entry, name)) matches.push_back(std::move(entry));
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    // Renaming over a file ignores its permissions; a file that could not be
    // opened for writing stays as it is.
    std::error_code ec;
    if (fs::exists(path, ec) && !std::fstream(path, std::ios::in | std::ios::out | std::ios::binary))
        return false;

    const std::string temp = path + ".tmp";
    bool ok;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        ok = bool(out);
    }
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

void SetInstallPathWarningSink(InstallPathWarningSink sink) {
    WarningSink() = std::move(sink);
}

std::string ResolveInstallPath(const std::string& forwardSlashPath) {
    // Try the path as given first: it is by far the common case.
    if (forwardSlashPath.empty() || Exists(forwardSlashPath)) return forwardSlashPath;

    std::string resolved;
    size_t pos = 0;
    if (forwardSlashPath[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool missing = false;  // once a component is missing, the rest cannot exist
    while (pos <= forwardSlashPath.size()) {
        size_t slash = forwardSlashPath.find('/', pos);
        if (slash == std::string::npos) slash = forwardSlashPath.size();
        std::string name = forwardSlashPath.substr(pos, slash - pos);
        std::string folder = resolved;
        if (!name.empty() && name != "." && name != ".." && !missing) {
            std::string candidate = folder + name;
            if (!Exists(candidate)) {
                std::vector<std::string> matches = CaseBlindMatches(folder, name);
                if (matches.empty()) {
                    missing = true;
                } else {
                    if (matches.size() > 1) {
                        std::string list;
                        for (const std::string& m : matches) list += " \"" + m + "\"";
                        Warn("Names differ only in case in \"" +
                             (folder.empty() ? std::string(".") : folder) + "\":" + list + "; using \"" +
                             matches.front() + "\"");
                    }
                    name = matches.front();
                }
            }
        }
        resolved += name;
        if (slash < forwardSlashPath.size()) resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

std::string ResolveBackslashPath(const char* path) {
    return ResolveInstallPath(ToForwardSlashPath(path));
}
