/*
 * Parses message texts from a list file, queues messages and shows them one after another.
 * ReadLines fills texts and numbers in step, so one index serves both. Queued messages hold their
 * own copy of the text, so Unload leaves those already waiting intact. ShowNext works on hideTime:
 * zero means no message is being timed, another value is the play time after which the current one
 * ends. HudMatchMessages passes the match's calls to the list and the HUD, and drops them when
 * these are absent.
 */
#include "frontend/InfoBarMessageList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/FileSystem.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "base/LoadBudget.h"
#include "frontend/InfoBar.h"
#include "scene/Match.h"

namespace {
// A prefixed message and its entry stay below this many bytes.
constexpr size_t kPrefixedMessageMax = 272;

std::string Numbered(const char* format, size_t index) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(index));
    return text;
}
}  // namespace

bool InfoBarMessageList::Load(const char* name) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, name);
    FileStream stream;
    const bool read = stream.Load(path.c_str(), [&](FileStream& file) {
        ReadLines([&file](std::string& line) {
            // A blank line reads as no bytes; each read takes at least one byte
            // while the file is not at its end, so only the end stops the list.
            while (!file.AtEnd()) {
                const char* text = nullptr;
                if (file.ReadLine(&text) == 0) continue;
                line = text;
                return true;
            }
            return false;
        });
    });
    if (stream.OpenStatus() != ReadStatus::kOk)
        g_AppContext.ReportError("ERROR OPENING INFOBAR LIST FILE %s", name);
    // ReadLines appends as it goes, so a read that breaks off leaves part of the list behind.
    // Unload empties everything, including entries from an earlier Load.
    if (!read && stream.OpenStatus() == ReadStatus::kOk) {
        // Past its bytes' budget: the stream has said why; none of it is kept.
        Unload();
    } else if (texts.empty()) {
        ReportLocation where(ToForwardSlashPath(path.c_str()));
        g_AppContext.ReportMessage("The HUD message list holds no message.");
    }
    return true;
}

void InfoBarMessageList::ReadLines(const std::function<bool(std::string& line)>& nextLine) {
    std::string line;
    while (nextLine(line)) {
        if (line.empty() || line[0] == '#') continue;
        // The index counts the entries kept so far, not the lines of the file: blank lines and
        // comments do not move it.
        const size_t index = texts.size();
        const size_t firstSpace = line.find(' ');
        if (firstSpace == std::string::npos) {
            texts.push_back(Numbered("!EEK empty description on line: %d\n", index));
            numbers.push_back(0);
            continue;
        }
        // The first word is skipped unread. "7 2 Good goal" gives number 2 and text "Good goal"; a
        // line with no second space keeps its number but gets the placeholder text, so later
        // entries keep their indexes.
        const char* number = line.c_str() + firstSpace + 1;
        numbers.push_back(std::atoi(number));
        const char* space = std::strchr(number, ' ');
        texts.push_back(space ? std::string(space + 1) : Numbered("!EEK no string on line: %d\n", index));
    }
}

void InfoBarMessageList::Unload() {
    // A list let go of (a refused one of millions of lines) keeps no room for them.
    std::vector<std::string>().swap(texts);
    std::vector<int32_t>().swap(numbers);
}

int32_t InfoBarMessageList::GetNumber(int index) const {
    return index >= 0 && index < Count() ? numbers[size_t(index)] : 0;
}

void InfoBarMessageList::QueueText(const char* text, int kind, int durationMs) {
    queue.push_back({text ? text : "", kind, durationMs});
}

void InfoBarMessageList::QueueByIndex(int index, int kind, int durationMs) {
    if (index >= 0 && index < Count()) queue.push_back({texts[size_t(index)], kind, durationMs});
}

void InfoBarMessageList::QueueWithPrefix(const char* prefix, int index, int kind, int durationMs) {
    if (index < 0 || index >= Count()) return;
    std::string text = std::string(prefix ? prefix : "") + texts[size_t(index)];
    // Cut to 271 bytes at most: a text of 300 bytes loses its last 29.
    if (text.size() >= kPrefixedMessageMax) text.resize(kPrefixedMessageMax - 1);
    queue.push_back({std::move(text), kind, durationMs});
}

void InfoBarMessageList::Clear() {
    if (Renderer* hud = TheInfoBar()) hud->HideMessage();
    // With hideTime back at zero, a message queued after this is shown by the next ShowNext
    // instead of waiting for the old one's time to end.
    hideTime = 0;
    queue.clear();
}

int32_t InfoBarMessageList::KindColour(int kind) {
    // Red is in the low byte, so kind 0 is green, kind 1 is cyan and every other kind is red.
    return kind == 0 ? 0xFF00 : kind == 1 ? 0xFFFF00 : 0xFF;
}

void InfoBarMessageList::ShowNext() {
    const Match* match = TheMatch();
    // With no match the time reads 0, which is never past a set hideTime, so a message being timed
    // then stays up.
    ShowNext(match ? static_cast<uint32_t>(match->GetPlayTimeMs()) : 0);
}

void InfoBarMessageList::ShowNext(uint32_t now) {
    Renderer* hud = TheInfoBar();
    if (hideTime != 0) {
        // A message shown at 5000 for 2000 ms has hideTime 7000: it is still up at 7000 and goes
        // at the first step after that. The return below leaves the next message to the following
        // call.
        if (now > hideTime) {
            if (hud) hud->HideMessage();
            hideTime = 0;
        }
        return;
    }
    if (queue.empty()) {
        if (hud) hud->HideMessage();
        return;
    }
    const Pending next = std::move(queue.front());
    queue.pop_front();
    hideTime = now + static_cast<uint32_t>(next.durationMs);
    // The message has left the queue and its time is running even when there is no HUD to show it.
    if (hud) {
        hud->ShowMessage();
        hud->SetMessageText(next.text.c_str(), KindColour(next.kind));
    }
}

InfoBarMessageList* TheInfoBarMessages() {
    return g_GameSingletons[GameSingletons::InfoBarMessages].Get<InfoBarMessageList>();
}

namespace {
// The list drops a bad index silently, so this test comes first and lets the callers return false
// when nothing was queued.
bool Listed(const InfoBarMessageList* list, int index) {
    return list && index >= 0 && index < list->Count();
}
}  // namespace

bool HudMatchMessages::QueueListed(int index, int durationMs) {
    InfoBarMessageList* list = TheInfoBarMessages();
    if (!Listed(list, index)) return false;
    // The entry's own number from the file serves as its message kind and so picks the colour;
    // QueueByIndex below takes the kind from its caller.
    list->QueueByIndex(index, list->GetNumber(index), durationMs);
    return true;
}

bool HudMatchMessages::QueueByIndex(int index, int colourKind, int durationMs) {
    InfoBarMessageList* list = TheInfoBarMessages();
    if (!Listed(list, index)) return false;
    list->QueueByIndex(index, colourKind, durationMs);
    return true;
}

bool HudMatchMessages::QueuePrefixed(const char* prefix, int index, int colourKind, int durationMs) {
    InfoBarMessageList* list = TheInfoBarMessages();
    if (!Listed(list, index)) return false;
    list->QueueWithPrefix(prefix, index, colourKind, durationMs);
    return true;
}

void HudMatchMessages::QueueText(const char* text, int colourKind, int durationMs) {
    if (InfoBarMessageList* list = TheInfoBarMessages()) list->QueueText(text, colourKind, durationMs);
}

void HudMatchMessages::Clear() {
    if (InfoBarMessageList* list = TheInfoBarMessages()) list->Clear();
}

void HudMatchMessages::SetShotText(const char* text) {
    if (Renderer* hud = TheInfoBar()) hud->SetShotText(text);
}
