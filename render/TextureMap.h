#pragma once
// The optional texture-mapping library and the 8-bit texture maps it draws from.
#include <cstdint>
#include <memory>

#include "app/core/RenderToggles.h"
#include "render/Bitmap.h"
#include "render/Palette.h"

struct TextureSurface {
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t bitsPerPixel;
    uint8_t* pixels;
};
class TextureMap;
struct TextureVertex;

struct TextureDllData {
    void* handle = nullptr;
    void (*qztInitDrawPoly)(const TextureSurface* surface, int32_t originX, int32_t originY) = nullptr;
    void (*qztDrawTexPoly)(const TextureMap* map, const TextureVertex* vertices, int32_t count,
                           int32_t flags) = nullptr;
    int32_t state[3] = {0, 0, 0};
};
extern TextureDllData TextureDll;

// The word on the command line that lets the program look for the library.
extern const char* const kTextureDllToken;

bool LoadTextureDll();
void SetRendererState(int textured, int second);
const int32_t* GetTextureDllState();

class TextureMap {
public:
    TextureMap();
    ~TextureMap();
    TextureMap(const TextureMap&) = delete;
    TextureMap& operator=(const TextureMap&) = delete;

    bool Load(const char* name);
    void Unload();
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* pixels = nullptr;
    std::unique_ptr<InMemoryBitmap> bitmap;
    TextureMap* next = nullptr;
};
// All maps, newest first.
extern TextureMap* g_TextureMaps;
extern PaletteEntry TextureMapPalette[256];
