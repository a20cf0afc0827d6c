#pragma once
#include "frontend/UIScreen.h"

class HeadToHeadSetupUIScreen : public UIScreen {};
