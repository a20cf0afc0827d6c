/*
 * Forwards gauge calls to the HUD found in the singleton table, looking it up afresh on each call;
 * with no HUD the setters do nothing and the shot power height reads 0.
 */
#include "frontend/InfoBarGauges.h"

#include "frontend/InfoBar.h"

bool InfoBarGauges::Present() {
    return TheInfoBar() != nullptr;
}

void InfoBarGauges::SetShotPower(float percent) {
    if (Renderer* hud = TheInfoBar()) hud->SetShotPower(percent);
}

void InfoBarGauges::ShowShotPower() {
    if (Renderer* hud = TheInfoBar()) hud->ShowShotPower();
}

int InfoBarGauges::ShotPowerHeight() {
    Renderer* hud = TheInfoBar();
    return hud ? hud->GetShotPowerSize().height : 0;
}

void InfoBarGauges::SetPassBar(int position) {
    if (Renderer* hud = TheInfoBar()) hud->SetPassBarPosition(position);
}

void InfoBarGauges::ShowPassBar() {
    if (Renderer* hud = TheInfoBar()) hud->ShowPassBar();
}
