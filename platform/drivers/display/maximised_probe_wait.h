// How long the Wayland maximised probe waits, apart from libdecor and the
// clock. libdecor's cairo plugin, released before the compositor has
// answered its start (the globals it binds), destroys objects it never
// had and crashes; so the probe gives up on the maximised configure only
// once that start is answered, and a compositor that answers nothing for
// long is left with the probe's objects (released never) rather than
// waited for ever.
#pragma once

#include <chrono>
#include <optional>

namespace vpm::display {

// A compositor answers a new window's first commit at once; one that has
// not this long after libdecor's start is taken not to tell the size.
inline constexpr std::chrono::milliseconds kMaximisedConfigureWait{300};
// Past this with libdecor's start unanswered, the probe gives up.
inline constexpr std::chrono::milliseconds kProbeStartWait{5000};

enum class ProbeStep {
    Wait,     // dispatch for at most `wait`
    Done,     // release the probe (the size is known or will not come)
    Abandon,  // keep every object of the probe: releasing them would crash
};

struct ProbeNext {
    ProbeStep step = ProbeStep::Wait;
    std::chrono::milliseconds wait{0};
};

// `now` and `started` (when libdecor's start was seen answered, if it has
// been) count from the moment the probe's frame was mapped; learned: a
// configure of the maximised state came.
ProbeNext NextProbeStep(std::chrono::milliseconds now, std::optional<std::chrono::milliseconds> started,
                        bool learned, std::chrono::milliseconds startWait = kProbeStartWait);

// What a configure of the probe's frame calls for: the first one is
// answered and asks for the maximised state; other configures that are not
// maximised are let pass; a maximised one tells the size.
enum class ProbeConfigure { AskMaximised, Ignore, Learn };
ProbeConfigure AnswerProbeConfigure(bool maximised, bool asked);

}  // namespace vpm::display
