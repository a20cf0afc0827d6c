// Feeds arbitrary bytes to the two pictures decoded outside the menu art:
// a button prompt as the presenter takes it from the data pack, and a
// texture as the developer image browser shows it. Both draw on SDL's
// software renderer in a window of its headless dummy driver.
#include <SDL3/SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "devtools/ToolWindows.h"
#include "render/Presenter.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SmallPicture.h"
#include "tools/writers/ZipWriter.h"

namespace {

SDL_Window* g_Windows[2] = {};

// At most 256 x 256 pixels: a picture is decoded and fills its texture in
// milliseconds, well inside the run's time limit on a loaded machine.
constexpr int64_t kMaxPixels = 65536;

bool SetUp() {
    fuzzing::DataFolder();
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (!SDL_Init(SDL_INIT_VIDEO)) __builtin_trap();
    for (SDL_Window*& window : g_Windows) {
        window = SDL_CreateWindow("fuzz", 16, 16, 0);
        if (!window) __builtin_trap();
    }
    g_ImageSource = 1;  // the textures, read by the image decoder
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    // The prompts are kept for as long as the renderer lives: each input has
    // a new renderer, on the other window, so that the presenter takes it as
    // one that went with its window.
    static int turn = 0;
    turn ^= 1;
    g_MainWindow = g_Windows[turn];
    if (!EnsurePresenter()) __builtin_trap();

    const std::vector<uint8_t> small =
        fuzzing::WithSmallDecoderPicture(std::span<const uint8_t>(data, size), kMaxPixels);
    writers::ZipWriter pack;
    pack.AddStored("prompts/xbox_button_color_a.png", small);
    if (!DataPack::OpenBytes(pack.Build().bytes)) __builtin_trap();
    GetPromptTexture("A");

    fuzzing::WriteDataFile("Textures/fuzz.bmp", small.data(), small.size());
    ChooseImage("fuzz");
    DestroyImageTexture();

    SDL_DestroyRenderer(GetPresenterRenderer());
    return 0;
}
