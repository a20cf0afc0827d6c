#pragma once
// The keys of a running match that come before the keyboard device: typed
// cheat words, substitution requests, volume and view size, the two texture
// switches, and the Jump and QuickShot bindings.

// 1 when the key (a virtual-key code) was used here, else 0.
int HandleMatchKey(int vk);

// HUD message-list entries the texture keys show.
constexpr int kMsgTexturesOn = 84, kMsgTexturesOff = 85;
constexpr int kMsgDromeTextured = 86, kMsgDromeShaded = 87;

// The "EscapePauses" option ([Gameplay], default 1): read once the options
// exist, then kept; setting it writes it back.
bool GetEscapePauses();
void SetEscapePauses(bool pauses);
// Forgets the kept value (tests, a rewritten ini).
void ForgetEscapePauses();
