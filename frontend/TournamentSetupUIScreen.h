#pragma once
#include "frontend/Screen.h"

class TournamentSetupUIScreen : public Screen {};
