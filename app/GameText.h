#pragma once

// The text of the original executable with the given id, or null when it has none.
const char* FindGameText(unsigned id);
