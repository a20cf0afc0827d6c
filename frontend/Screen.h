#pragma once
// The front-end screen base. The current screen lives in
// g_GameSingletons[GameSingletons::CurrentScreen] and is destroyed through the
// virtual destructor.

// The front end's bitmap cache (slot 47), made anew by every screen.
struct FrontEndBitmapCache {};
void CreateBitmapCache();

class Screen {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Key-down routing (message 256).
    virtual void RouteKey(int message, int key, int flags);
    // Pointer routing for messages 512, 513, 514, 516 and 517 in 640 x 480 coordinates.
    virtual void RouteMouse(int message, int flags, int x, int y);
    // Draws into the front-end frame and presents it.
    virtual void Draw();
    // Steps the widget animations.
    virtual void Tick();
    void Refresh();
    void SetFullRedraw(int on) { m_fullRedraw = on != 0; }

protected:
    bool m_fullRedraw = true;
};

// Clears the front-end frame to black and presents it.
void ClearFrontEndFrame();
// Applies the palette and starts the gamepad input.
bool InitPaletteAndGamepads();
