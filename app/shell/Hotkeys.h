#pragma once
// The keys that no screen and no key binding takes: in a running match those
// the keyboard device refuses, outside it Enter, Pause and Escape.

// pausedByKey: the match was paused with the Pause key; a second Pause
// resumes it.
void HandleHotkey(bool& pausedByKey, int key);
