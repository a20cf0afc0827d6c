#pragma once
#include "frontend/Screen.h"

class MainMenuScreen : public Screen {};
