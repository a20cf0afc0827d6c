#pragma once
// The tool windows: the image browser, the model viewer and the sound player.
// At most one is open; while it is, its frames replace the front end or the
// match and it keeps all input.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Vec3.h"

class EngineObject;

enum DevTool : int {
    kDevToolNone = 0,
    kDevToolModelViewer = 1,
    kDevToolSoundPlayer = 2,
    kDevToolImageBrowser = 3
};

void SetDevTool(int tool);
int GetDevTool();
int GetOpenDevTool();
bool IsDevToolRequested();
// One main-loop step of the open tool; true when it ran one (the loop then
// skips the front end and the match).
bool RunDevToolFrame();
// The open tool's window, inside the overlay frame.
void ShowDevTool();
// Back to the state of a new run: no tool, no lists, default views.
void ResetToolWindows();

// Image browser.
struct ImageSource {
    const char* label;
    std::vector<std::string> names;
    bool listed = false;
};
constexpr int kImageSourceCount = 2;
extern ImageSource ImageSourceTable[kImageSourceCount];
extern int g_ImageSource;
extern char g_ImageFilter[64];
extern std::string g_ChosenImageName;
extern int g_ImageZoom;
std::string ImageSourceFolder(int source);
const std::vector<std::string>& ListImages(int source);
bool ContainsIgnoreCase(const std::string& text, const char* part);
std::vector<std::string> FilterNames(const std::vector<std::string>& names, const char* filter);
// The name the Down (step 1) or Up (step -1) arrow chooses from the filtered
// list; empty when it chooses nothing.
std::string StepImageChoice(const std::vector<std::string>& filtered, const std::string& chosen, int step);
// The size an image is drawn at for the zoom (0 fit) in the region.
ImVec2 ImageDrawSize(int zoom, float width, float height, ImVec2 region);
void ChooseImage(const std::string& name);
void DestroyImageTexture();
bool ImageTextureLoaded();

// Model viewer.
extern int g_ViewedObjectId;
extern float g_ModelViewerYaw, g_ModelViewerPitch, g_ModelViewerZoom;
extern bool g_TurnGently;
extern float g_TurnSpeed;
extern bool g_ModelViewerDragging;
void ResetModelView();
struct ModelViewerInput {
    bool clicked = false;    // the left button went down this frame
    bool held = false;       // the left button is down
    bool wantMouse = false;  // a widget has the mouse
    float dx = 0, dy = 0;    // mouse movement
    float wheel = 0;         // notches, towards the viewer positive
    float frameSeconds = 0;
};
void UpdateModelViewerInput(const ModelViewerInput& input);
std::vector<int> ViewableObjectIds();
struct ObjectBoundsResult {
    Vec3 centre;
    float radius = 10.0f;
};
ObjectBoundsResult ObjectBounds(EngineObject& object);
struct OrbitView {
    Vec3 eye;
    Vec3 direction;  // unit, from the eye towards the centre
    Vec3 up;
    float distance = 0;
};
// Where the camera sits to show a sphere at centre with the radius, seen with
// the projection tangent from yaw and pitch around the object's forward axis.
OrbitView ComputeOrbit(const Vec3& centre, float radius, float tangent, const Vec3& forward, float yaw,
                       float pitch, float zoom);
// Draws the viewed object alone into the software frame.
void RenderModelViewerScene();

// Sound player.
extern char g_SoundFilter[64];
bool SoundFileExists(int n);
