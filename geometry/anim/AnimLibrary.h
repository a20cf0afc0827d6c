#pragma once
// Assemblies: named sequences of segments of animation files with triggers,
// read from the tab-separated assembly file, and the library that owns them
// with every animation file loaded for them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/FileIdentity.h"
#include "geometry/anim/AnimFile.h"

constexpr int kMaxAnimations = 250;
constexpr int kMaxAssemblies = 300;
constexpr int kMaxSegments = 6;
constexpr int kMaxTriggers = 10;
constexpr int32_t kHandOverMessage = 97;
constexpr int32_t kNoTriggerMessage = 142;

// The plan symbols that trigger keywords name. The animation host supplies the
// parser; until it does, PlanSymbolsDouble stands in.
class AnimSymbolSource {
public:
    virtual ~AnimSymbolSource() = default;
    virtual void LoadPlanSymbols() = 0;
    // The symbol's value; -1 for an unknown name.
    virtual int32_t LookupSymbol(const char* name) const = 0;
};

struct AnimSync {
    std::string targetName;
    const class AnimDB* target = nullptr;
    int16_t segment = -1;
    int16_t frame = -1;
};

struct AnimSegment {
    char animationName[20] = {};
    AnimClipSet* animation = nullptr;
    std::string description;
    int16_t startFrame = 0;
    int16_t endFrame = 0;
    float slowFps = 0.0f;
    float standardFps = 0.0f;
    float fastFps = 0.0f;
    int16_t loopCount = 0;
    // A segment the player cannot play is reported once, not at every start.
    mutable bool skipReported = false;
};

struct AnimTrigger {
    int16_t segment = 0;
    int16_t frame = 0;
    char keyword[24] = {};
    int32_t value = kNoTriggerMessage;
    std::unique_ptr<AnimSync> sync;
};

class AnimDB : public AnimObject {
public:
    // Appends a trigger; the hand-over record is kept only for message 97.
    // False (with a message) when the assembly holds ten already.
    bool AddTrigger(int16_t segment, int16_t frame, const char* keyword, int32_t value, const char* syncName,
                    int16_t syncSegment, int16_t syncFrame);
    // Keeps or drops one hand-over reference; target may be null.
    void CheckSync(AnimTrigger& trigger, const AnimDB* target);

    char name[20] = {};
    int16_t segmentCount = 0;
    std::unique_ptr<AnimSegment> segments[kMaxSegments];
    std::unique_ptr<AnimTrigger> triggers[kMaxTriggers];
    int16_t triggerCount = 0;
};

// The type the scene objects and behaviours pass assemblies by.
class AnimAssembly final : public AnimDB {};

// The columns of the assembly file that the line rules need.
struct AssemblyTexts {
    std::string headerMarker;  // column 1 of a header line contains it
    std::string symbolPrefix;  // a trigger keyword that begins with it names a plan symbol
};

class AnimScriptTable {
public:
    virtual ~AnimScriptTable() = default;

    void Clear();
    // One line of an assembly file; fatal on a malformed segment or trigger.
    void ParseLine(const char* line);
    // Reports the segments and triggers that the open assembly had no room
    // for, one line for each kind; done at each header line and at the end of
    // the file.
    void CloseAssembly();
    AnimAssembly* AddAssembly(const char* name);

    std::unique_ptr<AnimAssembly> assemblies[kMaxAssemblies];
    int16_t count = 0;
    AnimSymbolSource* parser = nullptr;
    AssemblyTexts texts;

    // Lines past the room of the table or of an assembly, counted so that a
    // runaway file or assembly is reported in one line; the first one's name
    // for that line.
    struct LeftOut {
        void Add(std::string_view name) {
            if (count++ == 0) first = name;
        }
        // "HOLDER more than SLOTS KINDS: KIND FIRST is left out.", or how many.
        void Report(const std::string& holder, int slots, const char* kinds, const char* kind) const;
        int count = 0;
        std::string first;
    };
    LeftOut assembliesLeftOut;

private:
    void ParseSegmentLine(const char* line);
    void ParseTriggerLine(const char* line);

    AnimAssembly* open = nullptr;
    bool anyHeader = false;

    // The open assembly's segments and triggers past its slots.
    LeftOut segmentsLeftOut;
    LeftOut triggersLeftOut;
};

class AnimLibrary {
public:
    AnimLibrary();

    // Reads "<data folder><relativeName>" and binds every assembly.
    void LoadAssemblies(const char* relativeName);
    void ResolveAssembly(AnimDB& assembly);

    AnimClipSet* FindAnimation(const char* text) const;
    AnimClipSet* GetAnimation(const char* name);
    // The reader of LoadAnimationFile: stores the new set in the next slot.
    static AnimClipSet* AddAnimation(BoundedReader& in, AnimLibrary* library, const char* name);

    AnimAssembly* FindAssembly(const char* name) const;
    int FindAssemblyIndex(const char* name) const;
    AnimAssembly* Assembly(int index) const;

    int32_t animationCount = 0;
    std::unique_ptr<AnimClipSet> animations[kMaxAnimations];
    std::unique_ptr<AnimScriptTable> scripts;
    // The names, case folded, whose file was missing or refused: every
    // segment may name one, and each is read once a run.
    std::set<std::string> refusedAnimations;
    // Each file read, by what it is rather than the name that reached it
    // ("big", "./big", "BIG"): a file named many ways is read once. Null
    // where it was refused.
    std::map<FileIdentity, AnimClipSet*> animationFiles;
};

// Reads one assembly file into the table; binds the assemblies when resolve is set.
void LoadAssemblyFile(AnimScriptTable& table, const char* path, AnimLibrary& library, bool resolve);

// The library in the singleton table, or null before the game systems start.
AnimLibrary* TheAnimLibrary();

// A parser over the plan symbol files of the data folder, read with the plan
// tools' symbol loader, until the plan subsystem brings its own.
class PlanSymbolsDouble : public AnimSymbolSource {
public:
    PlanSymbolsDouble();
    ~PlanSymbolsDouble() override;
    void LoadPlanSymbols() override;
    int32_t LookupSymbol(const char* name) const override;

private:
    struct Table;
    std::unique_ptr<Table> table;
};
