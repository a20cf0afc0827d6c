/*
 * Looks for an optional texture-drawing library, records the renderer's texture settings and loads
 * 8-bit bitmaps for the library to draw from. LoadTextureDll has to succeed before
 * TextureMap::Load can, because Load refuses while the library handle is null. Maps link
 * themselves into one global list when constructed and leave it on Unload. The first map loaded
 * also fills the palette that the maps share.
 */
#include "render/TextureMap.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/ImageChecks.h"
#include "app/core/LoadAside.h"
#include "base/DecodeDeadline.h"
#include "base/NameSafety.h"

TextureDllData TextureDll;
TextureMap* g_TextureMaps = nullptr;
PaletteEntry TextureMapPalette[256];
const char* const kTextureDllToken = "texturelib1";

namespace {
bool g_TextureMapPaletteTaken = false;

void UnloadTextureDll() {
    if (TextureDll.handle) SDL_UnloadObject(static_cast<SDL_SharedObject*>(TextureDll.handle));
    TextureDll.handle = nullptr;
}
}  // namespace

// Gives false without touching TextureDll unless the command line holds the token and both entry
// points are found, so a set handle means both function pointers are set too.
bool LoadTextureDll() {
    if (GetAppCommandLine().find(kTextureDllToken) == std::string::npos) return false;
    SDL_SharedObject* library = SDL_LoadObject("qzttex.dll");
    if (!library) return false;
    auto init = SDL_LoadFunction(library, "qztInitDrawPoly");
    auto draw = SDL_LoadFunction(library, "qztDrawTexPoly");
    if (!init || !draw) {
        SDL_UnloadObject(library);
        return false;
    }
    TextureDll.handle = library;
    TextureDll.qztInitDrawPoly = reinterpret_cast<decltype(TextureDll.qztInitDrawPoly)>(init);
    TextureDll.qztDrawTexPoly = reinterpret_cast<decltype(TextureDll.qztDrawTexPoly)>(draw);
    std::atexit(UnloadTextureDll);
    return true;
}

void SetRendererState(int textured, int second) {
    g_AppContext.modelFolder =
        MakeDataPath(g_AppContext.dataFolder, textured ? "Models\\Mdltxt" : "Models\\Mdlshd");
    TextureDll.state[0] = textured;
    TextureDll.state[1] = textured;
    TextureDll.state[2] = second;
    g_RenderToggles.textureLibraryLoaded = textured != 0;
    g_RenderToggles.textureMapping = static_cast<uint8_t>(textured);
    g_RenderToggles.textureOptions[0] = textured;
    g_RenderToggles.textureOptions[1] = second;
}

const int32_t* GetTextureDllState() {
    return TextureDll.state;
}

TextureMap::TextureMap() : next(g_TextureMaps) {
    g_TextureMaps = this;
}

TextureMap::~TextureMap() {
    Unload();
}

// Takes the map off the global list as well as freeing its bitmap; a second call finds no link and
// changes nothing.
void TextureMap::Unload() {
    bitmap.reset();
    width = height = pitch = bitsPerPixel = 0;
    pixels = nullptr;
    // Walks the links rather than the maps, so removing the head needs no case of its own.
    for (TextureMap** link = &g_TextureMaps; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    next = nullptr;
}

bool TextureMap::Load(const char* name) {
    if (!TextureDll.handle) return false;
    PathString folder = g_AppContext.texturesFolder;
    std::string path = folder.c_str();
    // The folder's last character is replaced, not added to: "Maps" would become "Map8".
    if (!path.empty()) path.back() = '8';
    path += "\\";
    path += name ? name : "";
    path += ".bmp";
    // The old picture goes before the new one is read, so a failed load leaves the map empty.
    bitmap.reset();
    width = height = pitch = bitsPerPixel = 0;
    pixels = nullptr;
    // A model names its maps one after another as it loads: each is read off
    // the main thread, which keeps the window answering meanwhile.
    std::unique_ptr<InMemoryBitmap> read;
    if (NameStaysInFolder(name ? name : "", true))
        RunLoadAside([&] { read = ReadBitmapFile(path.c_str(), kMaxTextureSide); });
    if (!read) {
        // Once the program is stopping, a map called off is no fault of its file.
        if (!StopRequested())
            g_AppContext.ReportMessage("Texture Map cannot be opened!\n%s\n", name ? name : "");
        return false;
    }
    const BitmapInfoHeader h = GetBitmapHeader(*read);
    // The same bounds as the GPU renderer's textures; rows stored top-down say so with a negative height.
    const int64_t rows = std::abs(int64_t(h.biHeight));
    if (h.biBitCount != 8 || !PictureSizeFault(h.biWidth, rows, 1, kMaxTextureSide).empty()) return false;
    // Bitmap rows are padded to four bytes: a width of 5 gives a pitch of 8.
    const int64_t rowPitch = (int64_t(h.biWidth) + 3) & ~int64_t(3);
    // The library walks the whole map; a bitmap whose rows are not all there is refused.
    if (uint64_t(rowPitch * rows) > GetBitmapPixelBytes(*read)) return false;
    bitmap = std::move(read);
    width = h.biWidth;
    height = h.biHeight;
    bitsPerPixel = 8;
    pitch = static_cast<int32_t>(rowPitch);
    pixels = GetBitmapPixels(*bitmap);
    // Only the first map to get this far sets the palette. Its colour table follows the header,
    // four bytes an entry in the order blue, green, red.
    if (!g_TextureMapPaletteTaken) {
        g_TextureMapPaletteTaken = true;
        const uint8_t* table = bitmap->data() + h.biSize;
        const uint32_t count = std::min<uint32_t>(BitmapColourCount(h), 256);
        for (uint32_t i = 0; i < count; ++i)
            TextureMapPalette[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4], kPaletteNormal};
    }
    return true;
}
