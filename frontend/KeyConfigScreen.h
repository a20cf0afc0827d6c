#pragma once
#include <cstdint>
#include <vector>

#include "frontend/Screen.h"
#include "render/Presenter.h"

// Ten action buttons, each beside the picture of its key, with OK and Cancel.
// A click on an action waits for a key; OK stores the ten keys in the
// keyboard device and the settings file.
class KeyConfigScreen : public Screen {
public:
    static constexpr int kSlots = 10;
    static constexpr int kOkay = 10;
    static constexpr int kCancel = 11;
    static constexpr int kFirstKeyPicture = 12;
    static constexpr int kRefusedSound = 331;

    KeyConfigScreen();
    ~KeyConfigScreen() override;
    int OnKey(int key) override;
    void OnCommand(int message, int index) override;

    static const char* FindGamepadButtonFor(const char* action);
    static const char* PromptNameForAction(int binding);
    int FindHeldIndex() const;
    // The picture of a virtual-key code, "key-" for a key not in the table.
    static const char* KeyPicture(uint32_t key);
    // The device binding that a slot edits.
    static int SlotBinding(int slot);
    int PendingIndex() const { return pendingIndex; }
    // The gamepad prompts drawn beside the key pictures while the screen lives.
    static std::vector<ControllerPrompt> MakePrompts();

private:
    void ShowKey(int slot, const char* picture);

    int32_t pendingIndex = -1;
};

// The keys being edited and the keys last stored, in slot order.
extern uint32_t g_WorkingKeyBindings[KeyConfigScreen::kSlots];
extern uint32_t g_SavedKeyBindings[KeyConfigScreen::kSlots];
