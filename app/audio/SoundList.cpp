/*
 * Turns a text list into numbered sound entries and, in the same pass, into a table of where each
 * group starts and how many entries it spans. Read opens the file and feeds its lines to
 * ReadLines, which clears the old list first. PickVariant then answers from the group table and a
 * counter kept outside the class.
 */
#include "app/audio/SoundList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "base/LoadBudget.h"
#include "base/NameSafety.h"

uint16_t g_SoundVariantCounter = 0;

namespace {
// Entry numbers are 16-bit in the list and in the plans that name them.
constexpr int kMaxSounds = INT16_MAX;
}  // namespace

bool IsPlainSoundName(const std::string& name) {
    return !name.empty() && NameStaysInFolder(name, false);
}

PathString SoundFilePath(const SoundEntry& sound) {
    PathString path;
    path.JoinPath(g_AppContext.soundsFolder.c_str(), sound.name.c_str(), "wav");
    return path;
}

int SoundList::Read(const char* name) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, name);
    FileStream stream;
    int count = 0;
    const bool read = stream.Load(path.c_str(), [&](FileStream& file) {
        count = ReadLines([&file](std::string& line) {
            const char* text = nullptr;
            if (file.ReadLine(&text) == 0) return false;
            line = text;
            return true;
        });
    });
    if (!read) {
        // Past its bytes' budget the list is refused; the stream has said why.
        PathString text;
        if (stream.OpenStatus() != ReadStatus::kOk)
            text.Format("Cannot open sound list file %s!\n", name);
        else
            text.Format("The sound list %s is damaged.\n", name);
        throw SoundListError(text.c_str());
    }
    // Read as it is, but not in silence: a header count no list can have, or
    // no sound at all, is a file that is not the sound list.
    ReportLocation where(ToForwardSlashPath(path.c_str()));
    if (!headerCount || *headerCount < 0 || *headerCount > kMaxSounds) {
        g_AppContext.ReportMessage("The sound list's header gives no count of sounds from 0 to %d.",
                                   kMaxSounds);
    } else if (count == 0) {
        g_AppContext.ReportMessage("The sound list holds no sound.");
    }
    return count;
}

// Destroys the entries, so pointers that Get or PickVariant returned are dead afterwards; a
// MixerVoice holds such a pointer without owning it and must let go first.
void SoundList::Clear() {
    for (int g = 0; g < kSoundGroupCount; ++g) {
        firstSound[g] = kNoSoundInGroup;
        soundCount[g] = 0;
    }
    entries.clear();
    entryCount = 0;
}

int SoundList::ReadLines(const std::function<bool(std::string& line)>& nextLine) {
    Clear();

    std::string line;
    headerCount.reset();
    if (!nextLine(line)) return 0;  // the header line: a number and a word, neither used
    char* end = nullptr;
    const long long declared = std::strtoll(line.c_str(), &end, 10);
    if (end != line.c_str()) headerCount = declared;
    int previousGroup = -1;
    int runStart = 0;
    // The bound keeps entryCount within its 16 bits: the last possible entry gets index 32766 and
    // the count ends at 32767.
    while (entryCount < kMaxSounds && nextLine(line)) {
        if (line.empty() || line[0] == '#') continue;
        char name[257] = {};
        int length = 0, group = -1, preload = 0;
        // A line needs only a name; missing numbers keep the values set above, such as group -1.
        // The width 256 leaves the last byte of name for the terminator.
        if (std::sscanf(line.c_str(), "%256s %d %d %d", name, &length, &group, &preload) < 1) continue;
        auto entry = std::make_unique<SoundEntry>();
        entry->index = entryCount;
        entry->name = name;
        entry->length = length;
        entry->group = group;
        entry->preload = preload;
        // A change of group closes the run before it and opens the next: groups 0, 0, 1, 1, 1 give
        // group 0 first 0 and count 2, group 1 first 2 and count 3. A group's entries must stand
        // together, as a later run of the same group overwrites the earlier one.
        if (group >= 0 && group < kSoundGroupCount && group != previousGroup) {
            firstSound[group] = entryCount;
            if (previousGroup >= 0) soundCount[previousGroup] = static_cast<int16_t>(entryCount - runStart);
            runStart = entryCount;
            previousGroup = group;
        }
        entries.push_back(std::move(entry));
        ++entryCount;
    }
    if (previousGroup >= 0) soundCount[previousGroup] = static_cast<int16_t>(entryCount - runStart);
    return entryCount;
}

SoundEntry* SoundList::PickVariant(int group) {
    // Advances before the checks, so a call that returns null also shifts the turn of the other
    // groups.
    ++g_SoundVariantCounter;
    if (group < 0 || group >= kSoundGroupCount || firstSound[group] == kNoSoundInGroup) return nullptr;
    const int first = firstSound[group];
    int pick = first;
    // An odd count takes the second sound if the group has one: with first 4 and two sounds,
    // counts 1, 2, 3 give 5, 4, 5.
    if ((g_SoundVariantCounter & 1) != 0 && first + 1 < first + soundCount[group]) pick = first + 1;
    return Get(pick);
}
