#pragma once
#include "frontend/Screen.h"

class JumbotronScreen : public Screen {};
