#pragma once
#include "frontend/Screen.h"

class MultiSetupOptionsScreen : public Screen {};
