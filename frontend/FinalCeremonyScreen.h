#pragma once
#include "frontend/Screen.h"

class FinalCeremonyScreen : public Screen {};
