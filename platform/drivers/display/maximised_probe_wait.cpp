#include "platform/drivers/display/maximised_probe_wait.h"

#include <algorithm>

namespace vpm::display {

ProbeNext NextProbeStep(std::chrono::milliseconds now, std::optional<std::chrono::milliseconds> started,
                        bool learned, std::chrono::milliseconds startWait) {
    using std::chrono::milliseconds;
    if (!started) {
        if (now >= startWait) return ProbeNext{ProbeStep::Abandon, milliseconds(0)};
        return ProbeNext{ProbeStep::Wait, startWait - now};
    }
    // A slow compositor has as long to answer the maximised state as a
    // quick one, from the moment it has answered libdecor.
    const milliseconds end = *started + kMaximisedConfigureWait;
    if (learned || now >= end) return ProbeNext{ProbeStep::Done, milliseconds(0)};
    return ProbeNext{ProbeStep::Wait, std::max(end - now, milliseconds(1))};
}

ProbeConfigure AnswerProbeConfigure(bool maximised, bool asked) {
    if (maximised) return ProbeConfigure::Learn;
    return asked ? ProbeConfigure::Ignore : ProbeConfigure::AskMaximised;
}

}  // namespace vpm::display
