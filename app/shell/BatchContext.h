#pragma once
// The plain context of one run, made in main and passed down: the state a
// headless batch keeps. The window's context holds one and adds the window's
// own state beside it.
struct BatchContext {
    // The start is done: a stop from here on ends the run its own way, not
    // the start's.
    bool started = false;
};
