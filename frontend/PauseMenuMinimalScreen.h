#pragma once
#include "frontend/Screen.h"

class PauseMenuMinimalScreen : public Screen {};
