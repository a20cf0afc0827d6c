#pragma once
// The graphics flags by index, 0 "Textures" to 12 "PaintersOrder": read by the
// renderers that own them and by model drawing, which asks for some of them.

constexpr int kGraphicsFlagCount = 13;
enum GraphicsFlag {
    kFlagTextures = 0,
    kFlagLinearFiltering,
    kFlagUncapped,
    kFlagFullDetail,
    kFlagSmoothShading,
    kFlagPhongShading,
    kFlagLight303,
    kFlagLight54,
    kFlagLight180,
    kFlagSeveralLights,
    kFlagRokLight,
    kFlagShadowMaps,
    kFlagPaintersOrder,
};
