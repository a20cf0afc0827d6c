#pragma once
// What the match clock asks of the layers above it and of the match rules that
// are not built yet. The shell installs these at start-up; an unset hook is
// skipped (a health test then answers "no").
class EngineObject;
class Sceneman;

struct MatchHooks {
    void (*playSound)(int index) = nullptr;
    // Health tests of the match rules: all four playing dromers; a side's four
    // players (0 home, 1 away) nearly out or knocked out.
    bool (*allDromersNearlyOut)(const Sceneman& scene) = nullptr;
    bool (*allPlayersNearlyOut)(const Sceneman& scene, int side) = nullptr;
    bool (*allPlayersKnockedOut)(const Sceneman& scene, int side) = nullptr;
    // Copies the playing dromers' ratings and statistics into their rows.
    void (*syncTeamLineups)(Sceneman& scene) = nullptr;
    // The system screen saver; returns the setting it replaced.
    bool (*setScreenSaverEnabled)(bool enable) = nullptr;
    void (*setHighPriority)(bool high) = nullptr;
    // The view of the main camera for a screen size 0..6.
    void (*rebuildMainView)(Sceneman& scene, int screenSize) = nullptr;
    // The restart's messages on the HUD in the first period.
    void (*queueMatchIntro)(Sceneman& scene) = nullptr;
};
extern MatchHooks g_MatchHooks;
