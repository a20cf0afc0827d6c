#pragma once
#include "frontend/Screen.h"

class DromeExteriorScreen : public Screen {};
