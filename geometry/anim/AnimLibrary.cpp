/*
 * Reads a tab-separated assembly file into assemblies of segments and triggers, and keeps the
 * animations that the segments play. The symbol source and the texts must be in place before the
 * first line is parsed, and each segment or trigger line goes to the assembly that the last header
 * line opened. Names are resolved only after the whole file is read, so a trigger may refer to an
 * assembly further down. Animations are looked up by name, then by file identity, and loaded when
 * neither knows them. The tables have fixed sizes; what does not fit is left out and reported.
 */
#include "geometry/anim/AnimLibrary.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/FileSystem.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/core/LoadAside.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"
#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"
#include "geometry/anim/AnimPlayer.h"
#include "plantools/SymbolTable.h"

namespace {

constexpr unsigned kHeaderMarkerText = 32;
constexpr unsigned kSymbolPrefixText = 66;
// Special names of the plan parser that a keyword may use.
constexpr int32_t kMessageDataValue = static_cast<int32_t>(0xABCDABCE);

// Cuts the text to what fits and always ends it with a zero: a char[24] keeps at most 23
// characters.
template <size_t N>
void CopyCut(char (&out)[N], std::string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Column n is the text between the n-th and the (n+1)-th tab; column 0 the
// text before the first.
std::vector<std::string_view> Columns(const char* line) {
    // The views point into line and are good only as long as it is. There is at least one column,
    // and a tab at the end adds an empty one: "a", tab, "b", tab gives three.
    std::vector<std::string_view> columns;
    std::string_view rest(line);
    for (;;) {
        const size_t tab = rest.find('\t');
        columns.push_back(rest.substr(0, tab));
        if (tab == std::string_view::npos) break;
        rest.remove_prefix(tab + 1);
    }
    return columns;
}

// A missing or empty column counts as absent.
bool Present(const std::vector<std::string_view>& c, size_t n) {
    return n < c.size() && !c[n].empty();
}

// "%hd": leading blanks, a sign and digits, the value kept to 16 bits.
bool ParseShort(const std::vector<std::string_view>& c, size_t n, int16_t& out) {
    if (!Present(c, n)) return false;
    // A view has no terminator. Without the copy, strtoll would skip a column of blanks and the
    // tab after it and take the number of the next column.
    const std::string text(c[n]);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    // Keeps the low 16 bits instead of refusing a large number: 65535 becomes -1 and 70000 becomes
    // 4464. Text behind the digits is ignored.
    out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(v) & 0xFFFF));
    return true;
}

// Like ParseShort, it leaves out unchanged on failure and ignores what follows the number.
bool ParseFloat(const std::vector<std::string_view>& c, size_t n, float& out) {
    if (!Present(c, n)) return false;
    const std::string text(c[n]);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    out = v;
    return true;
}

}  // namespace

bool AnimDB::AddTrigger(int16_t segment, int16_t frame, const char* keyword, int32_t value,
                        const char* syncName, int16_t syncSegment, int16_t syncFrame) {
    if (triggerCount >= kMaxTriggers) {
        g_AppContext.ReportMessage("Assembly %s has more than %d triggers: trigger %s is left out.", name,
                                   kMaxTriggers, keyword);
        return false;
    }
    auto t = std::make_unique<AnimTrigger>();
    t->segment = segment;
    t->frame = frame;
    CopyCut(t->keyword, keyword);
    t->value = value;
    // The target is kept as a name, since its assembly may not have been read yet; ResolveAssembly
    // later has CheckSync turn it into a pointer. Other triggers carry no sync, and the sync
    // arguments are dropped.
    if (value == kHandOverMessage) {
        t->sync = std::make_unique<AnimSync>();
        t->sync->targetName = syncName ? syncName : "";
        t->sync->segment = syncSegment;
        t->sync->frame = syncFrame;
    }
    triggers[triggerCount++] = std::move(t);
    return true;
}

// Leaves the trigger either with a sync whose target is set or with none at all. A missing target,
// a segment outside its count and a frame past the segment's end are all refused; a frame equal to
// endFrame passes.
void AnimDB::CheckSync(AnimTrigger& trigger, const AnimDB* target) {
    AnimSync* sync = trigger.sync.get();
    if (!sync) return;
    const AnimSegment* segment = target && sync->segment >= 0 && sync->segment < target->segmentCount
                                     ? target->segments[sync->segment].get()
                                     : nullptr;
    if (segment && sync->frame <= segment->endFrame) {
        sync->target = target;
        sync->targetName.clear();
        return;
    }
    g_AppContext.ReportMessage("Sync Data< %s seg: %d frm: %d > is bad for assem: %s and will be left out\n",
                               PrintableName(sync->targetName).c_str(), sync->segment, sync->frame,
                               PrintableName(target ? target->name : "").c_str());
    // Comes after the message, which still reads through sync. The trigger itself stays in the
    // assembly.
    trigger.sync.reset();
}

// The open pointer refers to an entry of assemblies and has to go with them. The parser and texts
// are left alone, so LoadAssemblyFile can set them before it calls this.
void AnimScriptTable::Clear() {
    for (auto& a : assemblies) a.reset();
    count = 0;
    open = nullptr;
    anyHeader = false;
    assembliesLeftOut = {};
    segmentsLeftOut = {};
    triggersLeftOut = {};
}

// Says nothing for a count of 0, gives the name for a single entry, and for more gives the count
// and the first name, so an overfull table makes one message, not one for each entry.
void AnimScriptTable::LeftOut::Report(const std::string& holder, int slots, const char* kinds,
                                      const char* kind) const {
    if (count == 1) {
        g_AppContext.ReportMessage("%s more than %d %s: %s%s is left out.", holder.c_str(), slots, kinds,
                                   kind, first.c_str());
    } else if (count > 1) {
        g_AppContext.ReportMessage("%s more than %d %s: %d of them are left out, from %s on.", holder.c_str(),
                                   slots, kinds, count, first.c_str());
    }
}

// Has to run while open still points to the assembly the counts belong to: before a new header
// replaces it and once more at the end of the file.
void AnimScriptTable::CloseAssembly() {
    if (open) {
        const std::string holder = std::string("Assembly ") + open->name + " has";
        segmentsLeftOut.Report(holder, kMaxSegments, "segments", "segment ");
        triggersLeftOut.Report(holder, kMaxTriggers, "triggers", "trigger ");
    }
    // Reset even when no assembly is open, so the next one starts counting from zero.
    segmentsLeftOut = {};
    triggersLeftOut = {};
}

// The table owns the assembly and the caller only borrows the pointer. Null means the table is
// full.
AnimAssembly* AnimScriptTable::AddAssembly(const char* name) {
    if (count >= kMaxAssemblies) {
        // Only the first one's name is shown.
        assembliesLeftOut.Add(assembliesLeftOut.count == 0 ? PrintableName(name ? name : "") : std::string());
        return nullptr;
    }
    auto a = std::make_unique<AnimAssembly>();
    CopyCut(a->name, name);
    assemblies[count] = std::move(a);
    return assemblies[count++].get();
}

void AnimScriptTable::ParseLine(const char* line) {
    if (!line || line[0] == '\0' || line[0] == '#') return;
    const std::vector<std::string_view> c = Columns(line);
    // The marker may stand anywhere in column 1. An empty marker is ruled out first, because find
    // would match it in every line that has a tab.
    if (c.size() > 1 && !texts.headerMarker.empty() &&
        c[1].find(texts.headerMarker) != std::string_view::npos) {
        CloseAssembly();
        // Lines up to the next header are dropped when the table is full.
        open = AddAssembly(std::string(c[1]).c_str());
        anyHeader = true;
        return;
    }
    // Tests for a header seen, not for an open assembly. After a header that found the table full,
    // open is null, yet the lines are still parsed and their field errors reported; they are just
    // not stored.
    if (!anyHeader) return;
    // Two tabs are a header line or nothing; fewer carry neither column 3 nor
    // a trigger.
    if (c.size() < 4) return;
    // Column 3 is the animation name of a segment; a line that leaves it empty describes a
    // trigger.
    if (!c[3].empty()) {
        ParseSegmentLine(line);
    } else {
        ParseTriggerLine(line);
    }
}

void AnimScriptTable::ParseSegmentLine(const char* line) {
    const std::vector<std::string_view> c = Columns(line);
    AppContext& app = g_AppContext;
    auto s = std::make_unique<AnimSegment>();
    CopyCut(s->animationName, c[3]);
    // The next line reads c[4], so this check relies on ReportError not returning.
    if (c.size() <= 4) app.ReportError("ERROR in Segment Description field -- %s.", line);
    s->description = std::string(c[4].substr(0, 30));
    if (!ParseShort(c, 5, s->startFrame)) app.ReportError("ERROR: in Start Frame field -- %s.", line);
    if (!ParseShort(c, 6, s->endFrame)) app.ReportError("ERROR: in End Frame field -- %s.", line);
    if (!ParseFloat(c, 7, s->slowFps)) app.ReportError("ERROR: in Slow FPS field -- %s.", line);
    if (!ParseFloat(c, 8, s->standardFps)) app.ReportError("ERROR: in Standard FPS field -- %s.", line);
    if (!ParseFloat(c, 9, s->fastFps)) app.ReportError("ERROR: in Fast FPS field -- %s.", line);
    if (!ParseShort(c, 10, s->loopCount)) app.ReportError("ERROR: in Loop Count field -- %s.", line);
    // Slow may not be faster than standard: slow 20 with standard 15 becomes 15. The fast rate is
    // not compared.
    if (s->standardFps < s->slowFps) s->slowFps = s->standardFps;
    if (!open) return;
    if (open->segmentCount >= kMaxSegments) {
        segmentsLeftOut.Add(s->animationName);
        return;
    }
    open->segments[open->segmentCount++] = std::move(s);
}

void AnimScriptTable::ParseTriggerLine(const char* line) {
    const std::vector<std::string_view> c = Columns(line);
    AppContext& app = g_AppContext;
    // The -1 defaults matter for a hand-over trigger without a sync name: CheckSync refuses
    // segment -1, so its sync is dropped when the assembly is resolved.
    int16_t segment = 0, frame = 0, syncSegment = -1, syncFrame = -1;
    if (!ParseShort(c, 4, segment)) app.ReportError("ERROR: in Trigger Segment field.");
    if (!ParseShort(c, 5, frame)) app.ReportError("ERROR: in Trigger Frame field.");
    // As with the segment's description, the use of c[6] below depends on ReportError not
    // returning.
    if (!Present(c, 6)) app.ReportError("ERROR: in Trigger Keyword field.");
    char keyword[24];
    CopyCut(keyword, c[6]);
    std::string syncName;
    if (Present(c, 7)) {
        syncName = std::string(c[7]);
        if (!ParseShort(c, 8, syncSegment)) app.ReportError("ERROR: in Sync Seg field.");
        if (!ParseShort(c, 9, syncFrame)) app.ReportError("ERROR: in Sync frame field.");
    }
    // A frame of -1 drops the trigger without a message, but only after its fields have been
    // checked.
    if (frame == -1 || !open) return;
    int32_t value = kNoTriggerMessage;
    const std::string& prefix = texts.symbolPrefix;
    // Only a keyword that starts with the prefix, case included, is looked up; the others keep
    // kNoTriggerMessage. Without a parser the value is -1, which is also what PlanSymbolsDouble
    // gives for an unknown name.
    if (!prefix.empty() && std::strncmp(keyword, prefix.c_str(), prefix.size()) == 0) {
        value = parser ? parser->LookupSymbol(keyword) : -1;
    }
    // AddTrigger has the same limit but reports each refusal. Counting here leaves a single
    // message to CloseAssembly.
    if (open->triggerCount >= kMaxTriggers) {
        triggersLeftOut.Add(keyword);
        return;
    }
    open->AddTrigger(segment, frame, keyword, value, syncName.c_str(), syncSegment, syncFrame);
}

AnimLibrary::AnimLibrary() : scripts(std::make_unique<AnimScriptTable>()) {}

void AnimLibrary::LoadAssemblies(const char* relativeName) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, relativeName);
    LoadAssemblyFile(*scripts, path.c_str(), *this, true);
}

void LoadAssemblyFile(AnimScriptTable& table, const char* path, AnimLibrary& library, bool resolve) {
    std::unique_ptr<AnimSymbolSource> parser = TheAnimHost().MakeSymbolSource();
    if (!parser) parser = std::make_unique<PlanSymbolsDouble>();
    parser->LoadPlanSymbols();
    // Borrowed from the local parser for the time of this call; ParseTriggerLine looks its symbols
    // up through it.
    table.parser = parser.get();
    table.texts.headerMarker = FindGameText(kHeaderMarkerText);
    table.texts.symbolPrefix = FindGameText(kSymbolPrefixText);
    table.Clear();
    FileStream stream;
    stream.Load(path, [&](FileStream& file) {
        // The file's own reports name it; the animations it names report themselves.
        ReportLocation where(ToForwardSlashPath(path));
        ScopedLoadBudget& budget = *CurrentLoadBudget();
        // What a line makes is bounded by the assemblies' counts; its reading
        // is not, by the number of lines: a step a line.
        while (!file.AtEnd()) {
            const char* line = nullptr;
            const int length = file.ReadLine(&line);
            if (length == 0) continue;
            table.ParseLine(line);
        }
        // Past its budget (said by the door's reader) nothing of the file is kept.
        if (budget.Spent() && budget.End() != LoadEnd::kStopped) table.Clear();
        // No header follows the last assembly, so its report is made here. After a Clear nothing
        // is open and the counts are empty, so this stays silent.
        table.CloseAssembly();
        table.assembliesLeftOut.Report("The assembly file holds", kMaxAssemblies, "assemblies", "");
        // Without an assembly nothing can be played: the file is empty or not an assembly file.
        // Without the header marker of the texts no line could be one, whatever the file holds.
        if (table.count == 0 && !table.texts.headerMarker.empty())
            g_AppContext.ReportMessage("The assembly file holds no assembly.");
    });
    if (stream.OpenStatus() != ReadStatus::kOk)
        g_AppContext.ReportError("Assembly file %s could not be opened!", ResolveBackslashPath(path).c_str());
    if (resolve) {
        for (int i = 0; i < table.count && !LoadCalledOff(); ++i)
            library.ResolveAssembly(*table.assemblies[i]);
    }
    // The parser is destroyed on return, so the table must not keep its address.
    table.parser = nullptr;
}

void AnimLibrary::ResolveAssembly(AnimDB& assembly) {
    for (auto& s : assembly.segments) {
        // Segments are filled from the front without gaps, so the first empty slot ends the list.
        if (!s) break;
        s->animation = GetAnimation(s->animationName);
        // An end past the animation is pulled back: endFrame 50 with lastFrame 39 becomes 39. A
        // segment whose animation is missing keeps its numbers.
        if (s->animation && s->endFrame > s->animation->lastFrame) s->endFrame = s->animation->lastFrame;
    }
    for (int i = 0; i < assembly.triggerCount; ++i) {
        AnimTrigger& t = *assembly.triggers[i];
        // Passes over triggers without a sync, among them those whose sync CheckSync has already
        // dropped.
        if (t.value != kHandOverMessage || !t.sync) continue;
        assembly.CheckSync(t, FindAssembly(t.sync->targetName.c_str()));
    }
}

// Only the first word of the text counts, and case does not: " Walk fast" finds an animation named
// "walk". Null, empty or blank text finds nothing.
AnimClipSet* AnimLibrary::FindAnimation(const char* text) const {
    std::string_view rest(text ? text : "");
    const size_t begin = rest.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return nullptr;
    rest.remove_prefix(begin);
    std::string_view word = rest.substr(0, rest.find_first_of(" \t\r\n"));
    word = word.substr(0, 31);
    for (int i = 0; i < animationCount; ++i) {
        const AnimClipSet* set = animations[i].get();
        if (set && EqualsNoCase(std::string_view(set->name).substr(0, 32), word)) return animations[i].get();
    }
    return nullptr;
}

// Tries the cheap answers first: the loaded names, then the refused ones, then the file's
// identity. Only a name that passes all three is loaded.
AnimClipSet* AnimLibrary::GetAnimation(const char* name) {
    if (AnimClipSet* found = FindAnimation(name)) return found;
    if (!name || name[0] == '\0') return nullptr;
    std::string key(name);
    // Folded so that a name refused in one spelling is refused in every other case of it too.
    for (char& c : key) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    if (refusedAnimations.count(key)) return nullptr;
    FileIdentity file;
    const bool identified = IdentifyFile(AnimationFilePath(name), file);
    if (identified) {
        const auto it = animationFiles.find(file);
        // Two names for one file share one set. The entry may be null when the file was refused
        // under another name, and that null is returned without a second load.
        if (it != animationFiles.end()) return it->second;
    }
    AnimClipSet* set = LoadAnimationFile(name, this, &AnimLibrary::AddAnimation);
    // Any null is remembered, also one that comes from a full animation table, so the same name
    // does not repeat the load and its message.
    if (!set) refusedAnimations.insert(std::move(key));
    if (identified) animationFiles.emplace(file, set);
    return set;
}

AnimClipSet* AnimLibrary::AddAnimation(BoundedReader& in, AnimLibrary* library, const char* name) {
    if (library->animationCount >= kMaxAnimations) {
        g_AppContext.ReportMessage("More than %d animations: %s is left out.", kMaxAnimations, name);
        return nullptr;
    }
    auto set = std::make_unique<AnimClipSet>();
    ReadAnimation(*set, in, name);
    // The set enters the table only after it has been read completely, and the count moves last,
    // so FindAnimation does not meet a half-read one.
    library->animations[library->animationCount] = std::move(set);
    return library->animations[library->animationCount++].get();
}

AnimAssembly* AnimLibrary::FindAssembly(const char* name) const {
    const int i = FindAssemblyIndex(name);
    return i < 0 ? nullptr : scripts->assemblies[i].get();
}

// When two assemblies have the same name, the one earlier in the table is found. Returns -1 for
// null or an unknown name.
int AnimLibrary::FindAssemblyIndex(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < scripts->count; ++i) {
        if (scripts->assemblies[i] && EqualsNoCase(scripts->assemblies[i]->name, name)) return i;
    }
    return -1;
}

// Any index outside the table gives null, so the -1 of FindAssemblyIndex can be passed in
// directly.
AnimAssembly* AnimLibrary::Assembly(int index) const {
    return index >= 0 && index < scripts->count ? scripts->assemblies[index].get() : nullptr;
}

AnimLibrary* TheAnimLibrary() {
    return g_GameSingletons.Get<AnimLibrary>(GameSingletons::AnimationClips);
}

struct PlanSymbolsDouble::Table {
    // Shared with the plan fixes' compiles: the folder's symbols load once.
    std::shared_ptr<const ortex::SymbolTable> symbols;
    bool loaded = false;
};

PlanSymbolsDouble::PlanSymbolsDouble() : table(std::make_unique<Table>()) {}
// Defaulted here, where Table is a complete type, because unique_ptr needs the full definition to
// delete it.
PlanSymbolsDouble::~PlanSymbolsDouble() = default;

void PlanSymbolsDouble::LoadPlanSymbols() {
    std::string error;
    // The plan tools find the header in the folder whatever its case, but not
    // the folder: the file layer gives the data folder as it is on disk.
    const std::string folder = ResolveBackslashPath(g_AppContext.dataFolder.c_str());
    // The header and the lists are outside input of any length, a symbol for
    // each of their names: the window's read goes off the main thread, which
    // keeps answering meanwhile. It touches nothing but this table and the
    // files; a stop ends it, as it ends the read on the main thread.
    const auto load = [&] {
        table->symbols = ortex::shared_vocabulary(folder, &error);
        // True only together with a non-null symbols pointer; LookupSymbol relies on that and
        // tests this flag alone.
        table->loaded = table->symbols != nullptr;
    };
    RunLoadAsideInWindow(load);
    // A load that was called off is no failure and gets no message.
    if (!table->loaded && !LoadCalledOff())
        g_AppContext.ReportMessage("Plan symbols could not be read: %s", error.c_str());
}

// Returns -1 for a null name, for symbols that are not loaded and for an unknown name, so a symbol
// whose value is -1 looks the same as a missing one.
int32_t PlanSymbolsDouble::LookupSymbol(const char* name) const {
    if (!name) return -1;
    // Answered before the test for loaded symbols, so this name works even when the plan symbols
    // could not be read.
    if (std::strcmp(name, "_MESSAGE_DATA_") == 0) return kMessageDataValue;
    if (!table->loaded) return -1;
    const auto* record = table->symbols->find_symbol(name);
    return record ? record->value : -1;
}
