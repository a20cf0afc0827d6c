#pragma once
// The software renderer's side of the camera pass, and the main camera's view
// over the whole software frame.

// Makes the software renderer the one the cameras draw with.
void InstallSoftwareCameraRenderer();
// Before a match frame: the scene's drome is the one drawn, and the main
// camera's view covers the software frame (set up again when the frame changed).
void PrepareMatchView();
