# Dependencies: Debian 12 packages, plus SDL3, Dear ImGui and miniaudio that
# scripts/setup.sh keeps in a cache outside the clone (it writes deps.cmake there).
# The cache is where TORVANE_DEPS_CACHE says, with the set-up's default.
if(NOT "$ENV{TORVANE_DEPS_CACHE}" STREQUAL "")
  set(YRRA_DEPS_CACHE "$ENV{TORVANE_DEPS_CACHE}")
else()
  set(YRRA_DEPS_CACHE "$ENV{HOME}/.cache/torvane-yrra")
endif()
if(NOT EXISTS "${YRRA_DEPS_CACHE}/deps.cmake")
  message(FATAL_ERROR "No dependencies in ${YRRA_DEPS_CACHE}: run scripts/setup.sh with the same TORVANE_DEPS_CACHE")
endif()
include("${YRRA_DEPS_CACHE}/deps.cmake")

if(YRRA_SDL3_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH "${YRRA_SDL3_PREFIX}")
endif()
find_package(SDL3 3.2 CONFIG REQUIRED)

find_package(Threads REQUIRED)

# The set-up's patched copies of stb_image.h and miniaudio.h: the folders this
# tree's set-up makes, so that a cache written by an older set-up (another
# release, other patches) is refused rather than built against.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../scripts/setup.sh")
function(yrra_require_patched_folder variable header dir)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/setup.sh" folder REGEX "^${variable}=")
  string(REGEX REPLACE "^${variable}=\"(.*)\"$" "\\1" folder "${folder}")
  string(REPLACE "." "\\." pattern "${folder}")
  if(NOT folder OR NOT dir MATCHES "/${pattern}/include$" OR NOT EXISTS "${dir}/${header}")
    message(FATAL_ERROR "No patched ${header} (${folder}) in ${YRRA_DEPS_CACHE}: run scripts/setup.sh")
  endif()
endfunction()

# stb (Debian's libstb-dev): header-only, the implementations are compiled once in app/.
# stb_image.h is the set-up's patched copy, which must be found before the system's.
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb REQUIRED)
yrra_require_patched_folder(STB_IMAGE_DIR stb_image.h "${YRRA_STB_IMAGE_DIR}")
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE "${YRRA_STB_IMAGE_DIR}" "${STB_INCLUDE_DIR}")

# miniaudio: header only, compiled once in app/audio. It mixes without a device
# of its own and without its resource manager; every unit that includes it must
# see the same options, so they travel with the target.
yrra_require_patched_folder(MINIAUDIO_DIR miniaudio.h "${YRRA_MINIAUDIO_DIR}")
add_library(miniaudio INTERFACE)
target_compile_definitions(miniaudio INTERFACE MA_NO_DEVICE_IO MA_NO_RESOURCE_MANAGER)
target_include_directories(miniaudio SYSTEM INTERFACE "${YRRA_MINIAUDIO_DIR}")

# Dear ImGui, compiled here with its SDL3 platform and SDL 2-D renderer backends.
if(YRRA_IMGUI_DIR AND EXISTS "${YRRA_IMGUI_DIR}/imgui.cpp")
  add_library(imgui STATIC
    ${YRRA_IMGUI_DIR}/imgui.cpp ${YRRA_IMGUI_DIR}/imgui_draw.cpp
    ${YRRA_IMGUI_DIR}/imgui_tables.cpp ${YRRA_IMGUI_DIR}/imgui_widgets.cpp
    ${YRRA_IMGUI_DIR}/imgui_demo.cpp
    ${YRRA_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
    ${YRRA_IMGUI_DIR}/backends/imgui_impl_sdlrenderer3.cpp)
  target_include_directories(imgui SYSTEM PUBLIC "${YRRA_IMGUI_DIR}" "${YRRA_IMGUI_DIR}/backends")
  target_link_libraries(imgui PUBLIC SDL3::SDL3)
else()
  message(FATAL_ERROR "Dear ImGui not found: run scripts/setup.sh")
endif()

if(YRRA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(YRRA_BUILD_BENCH AND NOT YRRA_FUZZ)
  find_package(benchmark REQUIRED)
endif()

# The program and SDL are installed side by side into the game folder.
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_RPATH_USE_ORIGIN OFF)
