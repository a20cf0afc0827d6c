#pragma once
// The motion set-ups behind Place belong to the surface motion, which is not
// built yet: Place says so once per kind of placement and leaves the motion
// record as it is.
void ReportPlacementNotBuilt(const char* what);
