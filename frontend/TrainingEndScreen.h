#pragma once
#include "frontend/Screen.h"

class TrainingEndScreen : public Screen {};
