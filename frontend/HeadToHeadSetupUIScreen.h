#pragma once
#include "frontend/Screen.h"

class HeadToHeadSetupUIScreen : public Screen {};
