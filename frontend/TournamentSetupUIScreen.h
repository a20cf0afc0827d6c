#pragma once
#include "frontend/UIScreen.h"

class TournamentSetupUIScreen : public UIScreen {};
