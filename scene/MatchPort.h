#pragma once
// What the match asks of the layers above the scene: sounds and levels, the
// HUD, the window and the front end. The shell installs its implementation as
// a service (app/shell/Wiring.cpp); until then, and in tests, the inert one
// answers.
class Sceneman;

class MatchPort {
public:
    virtual ~MatchPort() = default;

    virtual void PlaySound(int index) = 0;
    // Raises or lowers the effects level, or the music level, by step.
    virtual void StepSoundLevel(bool music, int step) = 0;
    // Health tests of the match rules: all four playing dromers; a side's four
    // players (0 home, 1 away) nearly out or knocked out.
    virtual bool AllDromersNearlyOut(const Sceneman& scene) = 0;
    virtual bool AllPlayersNearlyOut(const Sceneman& scene, int side) = 0;
    virtual bool AllPlayersKnockedOut(const Sceneman& scene, int side) = 0;
    // Copies the playing dromers' ratings and statistics into their rows.
    virtual void SyncTeamLineups(Sceneman& scene) = 0;
    // The system screen saver; returns the setting it replaced.
    virtual bool SetScreenSaverEnabled(bool enable) = 0;
    virtual void SetHighPriority(bool high) = 0;
    // The view of the main camera for a screen size 0..6.
    virtual void RebuildMainView(Sceneman& scene, int screenSize) = 0;
    // The restart's messages on the HUD in the first period.
    virtual void QueueMatchIntro(Sceneman& scene) = 0;
    // The developer tools' "Animation peek" dialog, where a window can show it.
    virtual void OpenAnimationPeek() = 0;
};

// Does nothing and answers "no" to every health test.
class InertMatchPort : public MatchPort {
public:
    void PlaySound(int) override {}
    void StepSoundLevel(bool, int) override {}
    bool AllDromersNearlyOut(const Sceneman&) override { return false; }
    bool AllPlayersNearlyOut(const Sceneman&, int) override { return false; }
    bool AllPlayersKnockedOut(const Sceneman&, int) override { return false; }
    void SyncTeamLineups(Sceneman&) override {}
    bool SetScreenSaverEnabled(bool) override { return false; }
    void SetHighPriority(bool) override {}
    void RebuildMainView(Sceneman&, int) override {}
    void QueueMatchIntro(Sceneman&) override {}
    void OpenAnimationPeek() override {}
};

// The installed port (GameSingletons::MatchPort), else the inert one.
MatchPort& TheMatchPort();
