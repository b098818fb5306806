// The program's entry procedure: connects to the window manager, runs the
// main window until it is closed, and returns the process exit code.
#pragma once

int VORTANEMAIN(void);
