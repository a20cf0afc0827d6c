#pragma once
// Picture helpers shared by the front-end screens. A picture that is missing
// is said once in the log and leaves an empty frame: the widget keeps its
// place and draws nothing there.
#include <cstdint>

struct DIBitmap;
class Screen;
class Widget;

// The cached picture, else a fresh load owned by whoever takes it; null (and
// noted once) when the picture cannot be loaded.
DIBitmap* LoadMenuArt(const char* name, int* shared);
// The size of a picture, 0 x 0 when it is missing. The picture is kept for
// the screen's next load of it.
void MenuArtSize(const char* name, int32_t size[2]);
// Adds the named picture as the widget's next frame (an empty frame when the
// name is null or the picture missing).
void AddArtFrame(Widget* widget, const char* name);
// Adds name, name + hoverSuffix and name + heldSuffix as three frames.
void AddButtonArt(Widget* widget, const char* name, const char* hoverSuffix = "r",
                  const char* heldSuffix = "d");
// Adds the rectangle of the screen's background under (x, y), of the given
// size, drawn at offset (offsetX, offsetY) from the widget's corner.
void AddBackgroundCut(Widget* widget, const Screen& screen, int width, int height, int x, int y,
                      int offsetX = 0, int offsetY = 0);

// Whether a command confirms a picture screen: Enter on the screen, or a left
// release that hit no widget.
bool IsScreenConfirm(int message, int index, bool pointerOverWidget);
