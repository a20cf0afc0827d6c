// Builds the program's data pack, Yrra_data.pak, from the pack/ folder: every
// file in its sub-folders (fonts/, prompts/, plans/ ...) becomes an entry
// named by its path below pack/ with forward slashes, deflated when that
// makes it smaller. Names starting with '.' (the folders' .keep files) and
// files directly in pack/ are left out. The controller prompt images are
// drawn here, unless the folder holds a picture of the same name.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/Crc32.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pak OUTPUT.pak PACK_FOLDER\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        const fs::path root = argv[2];
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const fs::path rel = fs::relative(entry.path(), root);
            if (!rel.has_parent_path()) continue;
            bool hidden = false;
            for (const auto& part : rel) hidden |= part.string().starts_with(".");
            if (!hidden) names.push_back(rel.generic_string());
        }
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const auto& name : names) entries.emplace_back(name, writers::ReadFileBytes(root / name));
        for (auto& prompt : writers::ControllerPromptImages()) {
            if (std::find(names.begin(), names.end(), prompt.first) == names.end())
                entries.push_back(std::move(prompt));
        }
        std::sort(entries.begin(), entries.end());

        writers::ZipWriter zip;
        for (const auto& [name, bytes] : entries) {
            auto deflated = writers::DeflateRaw(bytes);
            if (deflated.size() < bytes.size())
                zip.AddRaw(
                    {name, 8, std::move(deflated), uint32_t(bytes.size()), {}, {}, writers::Crc32(bytes)});
            else
                zip.AddStored(name, bytes);
        }
        const fs::path temp = out.string() + ".tmp";
        zip.WriteTo(temp.string());
        fs::rename(temp, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pak: %s\n", e.what());
        return 1;
    }
    return 0;
}
