#pragma once
// The original game's preferences file "Prefs.txt", which names the
// key-configuration file, and that file: 40 key bindings, then the physics
// tuning values and plan vectors that the rest of the run reads as globals.
#include <cstdint>

#include "app/core/PathString.h"

struct KeyConfigBinding {
    uint8_t code;
    int16_t first;
    int16_t second;
};

struct PlanVector {
    float x, y, z;
};

constexpr int kKeyConfigBindingCount = 40;

extern PathString g_KeyConfigPath;  // "Data\DftKeybd.cfg" until Prefs.txt names another
extern KeyConfigBinding g_KeyConfigBindings[kKeyConfigBindingCount];
extern float g_PhysicsTuning[4];
extern bool g_TuningV2Flag;
extern float g_TuningV2[5];
extern PlanVector g_PlanVectors[4];

// Reads the data folder's preferences file, then the key configuration it
// names. A missing preferences file is reported and the default name used;
// one without a word, and a missing key configuration, are fatal.
bool ReadPreferences(const char* name);
// Reads the key-configuration file at path (a relative path is taken in
// g_AppContext.gameFolder, the working folder while that is empty).
// A short or malformed file is not reported: what was not read keeps its value.
bool ReadKeyConfig(const char* path, const char* defaultPath, KeyConfigBinding* bindings);
