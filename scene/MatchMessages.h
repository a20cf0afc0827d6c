#pragma once
// What the match tells the player on the HUD: the message box, the shot text
// and the score. The HUD installs its own; until it does, an inert one takes
// everything and shows nothing. Texts are the game's 8-bit texts.
class MatchMessages {
public:
    virtual ~MatchMessages() = default;
    // Entry n of the message list, coloured by the list's own number column;
    // false when n names no entry.
    virtual bool QueueListed(int index, int durationMs) = 0;
    // Text n of the message list after a prefix, in colour kind 1 (home) or 2 (away).
    virtual bool QueuePrefixed(const char* prefix, int index, int colourKind, int durationMs) = 0;
    virtual void SetShotText(const char* text) = 0;
    virtual void ShowScore(int home, int away) = 0;
};

// The installed port, or the inert one.
MatchMessages& TheMatchMessages();
// Installs a port (null: the inert one again); gives the one it replaced, null for the inert one.
MatchMessages* SetMatchMessages(MatchMessages* port);
