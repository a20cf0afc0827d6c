#pragma once
#include "frontend/Screen.h"

class PauseMenuFullScreen : public Screen {};
