// Keyboard input for another process's windows on the test display. Without
// a window manager nothing gives a new window the input focus: it stays on
// the root window, keys go to whatever lies under the pointer, and a key
// meant for a dialog of the program under test can land nowhere.
#pragma once

#include <sys/types.h>

// Gives the input focus to the frontmost mapped top-level window of process
// pid (as its _NET_WM_PID names it); false when it shows none.
bool FocusFrontWindowOf(pid_t pid);

// Puts the input focus on the root window, where the closing of a focused
// window leaves it, and the pointer at the screen's top left corner.
void FocusRootAndMovePointerAway();
