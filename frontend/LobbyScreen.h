#pragma once
#include "frontend/Screen.h"

class LobbyScreen : public Screen {};
