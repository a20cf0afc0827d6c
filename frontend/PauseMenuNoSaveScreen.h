#pragma once
#include "frontend/Screen.h"

class PauseMenuNoSaveScreen : public Screen {};
