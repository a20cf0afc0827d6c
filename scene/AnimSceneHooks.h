#pragma once
// Joins the animation players to the scene: root motion, trigger and end
// messages, and the match clock.
void InstallAnimSceneHooks();
