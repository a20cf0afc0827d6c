#pragma once
// What the match tells the player on the HUD: the message box and the shot
// text. The HUD installs its own (GameSingletons::MatchMessagesPort); until it
// does, an inert one takes everything and shows nothing. Texts are the game's
// 8-bit texts.
class MatchMessages {
public:
    virtual ~MatchMessages() = default;
    // Entry n of the message list, coloured by the list's own number column;
    // false when n names no entry.
    virtual bool QueueListed(int index, int durationMs) = 0;
    // Entry n of the message list in a colour kind (0 green, 1 home, 2 away).
    virtual bool QueueByIndex(int index, int colourKind, int durationMs) = 0;
    // Text n of the message list after a prefix, in colour kind 1 (home) or 2 (away).
    virtual bool QueuePrefixed(const char* prefix, int index, int colourKind, int durationMs) = 0;
    virtual void QueueText(const char* text, int colourKind, int durationMs) = 0;
    // Empties the queue and hides the message box.
    virtual void Clear() = 0;
    virtual void SetShotText(const char* text) = 0;
};

class InertMatchMessages : public MatchMessages {
public:
    bool QueueListed(int, int) override { return false; }
    bool QueueByIndex(int, int, int) override { return false; }
    bool QueuePrefixed(const char*, int, int, int) override { return false; }
    void QueueText(const char*, int, int) override {}
    void Clear() override {}
    void SetShotText(const char*) override {}
};

// The installed port, or the inert one.
MatchMessages& TheMatchMessages();
