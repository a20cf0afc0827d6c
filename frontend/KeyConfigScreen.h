#pragma once
#include "frontend/Screen.h"

class KeyConfigScreen : public Screen {};
