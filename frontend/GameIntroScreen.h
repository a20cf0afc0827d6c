#pragma once
#include "frontend/Screen.h"

class GameIntroScreen : public Screen {};
