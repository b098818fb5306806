// The Wayland maximised probe's waiting, driven by made-up runs of what a
// compositor sends: quick, slow, silent, or one that never tells a size.
// It lets libdecor go only once its start has been answered (earlier, its
// plugin crashes), gives a slow compositor as long as a quick one for the
// maximised state, and gives up on one that answers nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drivers/display/maximised_probe_wait.h"

namespace {

using std::chrono::milliseconds;
using vpm::display::AnswerProbeConfigure;
using vpm::display::NextProbeStep;
using vpm::display::ProbeConfigure;
using vpm::display::ProbeNext;
using vpm::display::ProbeStep;

enum class Sent { Start, Plain, Maximised };  // libdecor's start answered; configures
struct Arrival {
    int at;  // ms after the frame was mapped
    Sent what;
};

struct Outcome {
    ProbeStep step = ProbeStep::Wait;
    int at = 0;
    bool learned = false;
    int asks = 0;        // times the maximised state was asked for
    bool earlyRelease = false;  // let go before libdecor's start was answered
};

// Runs the probe's loop against a clock that jumps to the next arrival or
// the end of the wait, whichever is first.
Outcome RunProbe(std::vector<Arrival> sent) {
    std::sort(sent.begin(), sent.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
    Outcome o;
    std::optional<milliseconds> started;
    bool asked = false;
    size_t next = 0;
    int now = 0;
    for (int turns = 0; turns < 1000; turns++) {
        const ProbeNext step = NextProbeStep(milliseconds(now), started, o.learned);
        if (step.step != ProbeStep::Wait) {
            o.step = step.step;
            o.at = now;
            o.earlyRelease = step.step == ProbeStep::Done && !started;
            return o;
        }
        EXPECT_GT(step.wait.count(), 0) << "a wait of nothing at " << now << " ms";
        const int until = now + static_cast<int>(step.wait.count());
        if (next < sent.size() && sent[next].at <= until) {
            now = std::max(now, sent[next].at);
            for (; next < sent.size() && sent[next].at <= now; next++) {
                if (sent[next].what == Sent::Start) {
                    started = milliseconds(now);
                    continue;
                }
                switch (AnswerProbeConfigure(sent[next].what == Sent::Maximised, asked)) {
                case ProbeConfigure::AskMaximised:
                    asked = true;
                    o.asks++;
                    break;
                case ProbeConfigure::Learn:
                    o.learned = true;
                    break;
                case ProbeConfigure::Ignore:
                    break;
                }
            }
        } else {
            now = until;
        }
    }
    ADD_FAILURE() << "the probe never stopped waiting";
    return o;
}

struct WaitCase {
    std::string name;
    std::vector<Arrival> sent;
    ProbeStep step;
    int at;
    bool learned;
    int asks;
};

class MaximisedProbeWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(MaximisedProbeWait, EndsWhenAndAsItShould) {
    const WaitCase& c = GetParam();
    const Outcome o = RunProbe(c.sent);
    EXPECT_EQ(o.step, c.step);
    EXPECT_EQ(o.at, c.at);
    EXPECT_EQ(o.learned, c.learned);
    EXPECT_EQ(o.asks, c.asks);
    EXPECT_FALSE(o.earlyRelease) << "libdecor let go before its start was answered";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MaximisedProbeWait,
    ::testing::Values(
        WaitCase{"Quick", {{2, Sent::Start}, {3, Sent::Plain}, {8, Sent::Maximised}}, ProbeStep::Done, 8, true, 1},
        // A configure of its own before the maximised one: asked once only.
        WaitCase{"PlainBeforeMaximised",
                 {{2, Sent::Start}, {3, Sent::Plain}, {5, Sent::Plain}, {9, Sent::Maximised}},
                 ProbeStep::Done,
                 9,
                 true,
                 1},
        // Busy for longer than the wait for the maximised state: the wait
        // counts from libdecor's start.
        WaitCase{"SlowCompositor",
                 {{450, Sent::Start}, {460, Sent::Plain}, {700, Sent::Maximised}},
                 ProbeStep::Done,
                 700,
                 true,
                 1},
        // A compositor that sizes windows only once they are mapped.
        WaitCase{"NeverMaximised", {{2, Sent::Start}, {3, Sent::Plain}}, ProbeStep::Done, 302, false, 1},
        WaitCase{"LateStartNoSize", {{4000, Sent::Start}}, ProbeStep::Done, 4300, false, 0},
        // Nothing in time: the probe's objects are left alone.
        WaitCase{"Silent", {}, ProbeStep::Abandon, 5000, false, 0},
        WaitCase{"StartPastTheLimit", {{6000, Sent::Start}, {6001, Sent::Plain}}, ProbeStep::Abandon, 5000, false,
                 0}),
    [](const ::testing::TestParamInfo<WaitCase>& run) { return run.param.name; });

}  // namespace
