#pragma once
// The ten tournament save slots, each labelled with its save's description;
// Save writes the selected slot, Load reads it back.
#include <cstdint>
#include <string>

#include "frontend/UIScreen.h"

class SaveLoadUIScreen : public UIScreen {
public:
    static constexpr int kFirstSlotButton = 24, kSave = 34, kLoad = 35, kFirstLabel = 36;

    SaveLoadUIScreen();

    void LoadPageArt() override;
    void OnOwnControl(int message, int index) override;
    void OnRightButton1() override;
    void OnRightButton2() override;

    void RefreshSlotLabels();
    static std::string BuildSaveDescription();
    void SaveToSelectedSlot();
    void LoadSelectedSlot();
    int32_t SelectedSlot() const { return selectedSlot; }

    // The application state this screen returns to.
    int32_t returnState = 0;

private:
    int32_t selectedSlot = -1;
    int32_t selectedLabel = -1;
};

// Whether the ladder is past the point where saving still makes sense: 10, 11
// or 12 at difficulty 0, 1 or 2.
bool LadderPastSaving(int position, int difficulty);
