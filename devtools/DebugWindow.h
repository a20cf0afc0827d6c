#pragma once
// The debug window: its tabs over the renderer, lighting, timing, input,
// objects, cheats, spectating and plan settings, and the "Debug" menu that
// opens it and the tool windows.
#include <cstdint>
#include <string>

class EngineObject;
class Sceneman;

using DebugTabDraw = void (*)();
struct DebugTabRow {
    const char* name;
    DebugTabDraw draw;
};
constexpr int kDebugTabCount = 8;
extern const DebugTabRow DebugTabTable[kDebugTabCount];
// The tab the Debug menu asked for (a name of the table, compared by
// identity), or null.
extern const char* g_RequestedDebugTab;
extern bool g_ShowHiddenObjects;

void DrawDebugMenu();
void DrawDebugWindow();
// Only the Graphics and Lighting tabs, for the model viewer.
void DrawRendererTabs();

void DrawGraphicsTab();
void DrawLightingTab();
void DrawTimingTab();
void DrawInputTab();
void DrawObjectsTab();
void DrawCheatsTab();
void DrawSpectateTab();
void DrawPlansTab();

bool HardwareRendererChosen();

// The three shading choices as radio buttons show them, and what choosing one
// does to the two shading flags.
enum class ShadingChoice { kFlat = 0, kGouraud = 1, kPhong = 2 };
ShadingChoice CurrentShading();
void ChooseShading(ShadingChoice choice);

// The ten key codes in use: the match keyboard's when there is one, else the
// stored table.
void CurrentKeyBindings(uint32_t out[10]);

std::string ObjectSlotName(int id);
// "Hidden", "Shown" or "Off screen".
const char* ObjectVisibilityText(const EngineObject& object);
bool ObjectIsHidden(const EngineObject& object);
// The "Pieces shown" cell: shown pieces and all pieces.
void CountShownPieces(const EngineObject& object, int& shown, int& total);

// The plain word that triggers a cheat action; empty when none does.
std::string CheatWordForAction(void (*action)(Sceneman*));
// A Sceneman exists and the application state is a running match.
bool InAMatch();
