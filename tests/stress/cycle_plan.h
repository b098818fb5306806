// What one stress cycle does to the program between its start and its end,
// chosen from a seed: dialogs opened and closed in every way the program
// offers, odd values typed or pasted, runs stopped, restarted and resized,
// and an ending by Alt+F4, the window manager's close or SIGTERM. Pure data,
// so the choices can be tested and replayed without a display.
#pragma once

#include <string>
#include <vector>

#include "stress_rng.h"

enum class DrawSystem { Duffing, Henon, Kam };
int FieldCount(DrawSystem system);
const char* SystemName(DrawSystem system);

enum class Via { Keys, Mouse };

enum class StepKind {
    OpenDialog,     // system, via: Types > item, by Alt+T and arrows or by clicks
    EditField,      // field, text, paste: replace a field's text
    Ok,             // via: Tab to OK and Space, or a click
    Cancel,         // via
    Escape,         // Esc in the dialog
    DialogAltF4,    // Alt+F4 in the dialog
    DialogWmClose,  // WM_DELETE_WINDOW to the dialog
    Burst,          // target: Tab onto that field or button, Space, Alt+F4, as fast as keys go
    Stop,           // via: Run > Stop
    ResizeStorm,    // 100 sizes of the main window in about a second, down to 1 x 1
    WaitRunEnd,     // until Types is enabled again
    Probe,          // system, values: a run that must change the picture
    CloseAltF4,     // Alt+F4 in the main window; ends the cycle
    CloseWmClose,   // WM_DELETE_WINDOW to the main window; ends the cycle
    Sigterm,        // ends the cycle
};

struct Step {
    StepKind kind{};
    int delayMs = 0;  // pause before the step
    DrawSystem system = DrawSystem::Duffing;
    Via via = Via::Keys;
    int field = 0;
    int target = 0;  // a burst's: fields 0..n-1, then OK (n) and Cancel (n+1)
    bool paste = false;
    std::string text;                 // typed or pasted, UTF-8
    std::vector<std::string> values;  // a probe's field texts, in field order
};

bool EndsCycle(StepKind kind);
// The step as one line of the action log.
std::string Describe(const Step& step);

// The texts fields get: the odd ones the parser must survive, and plain
// numbers so that runs also draw.
std::string RandomFieldText(StressRng& rng, bool* paste);
std::string RandomJunk(StressRng& rng, int length);     // printable ASCII
std::string RandomNonAscii(StressRng& rng);              // valid UTF-8, at least one non-ASCII character

std::vector<Step> MakeCyclePlan(StressRng& rng);
