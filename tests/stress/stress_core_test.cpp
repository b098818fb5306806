// The stress driver's pure parts: how it reads the program's stderr, and
// the plans it makes from a seed.
#include <gtest/gtest.h>

#include <set>

#include "cycle_plan.h"
#include "stderr_verdict.h"

namespace {

// A stderr text with the counts JudgeStderr must give for it. The name also becomes part of the
// test's name, so two names must still differ after their blanks and signs have turned into
// underscores.
struct StderrCase {
    const char* name;
    const char* text;
    int own, reports, xErrors, stray;
};

// The sanitizer cases put framing lines outside the span from header to SUMMARY. In "asan report"
// the rule of equals signs and the ABORTING line are passed over for their leading "==", while the
// frames and the blank line fall inside the open report: one report, no stray line.
const StderrCase kStderrCases[] = {
    {"empty", "", 0, 0, 0, 0},
    {"own lines", "vortane: no font found; text is drawn as boxes\nvortane: lost the connection to the display\n", 2, 0, 0, 0},
    {"own prefix needs its blank", "vortane:x\n", 0, 0, 0, 1},
    {"stray line", "ALSA lib confmisc.c:767:(parse_card) cannot find card '0'\n", 0, 0, 0, 1},
    {"x error with its details",
     "X Error of failed request:  BadWindow (invalid Window parameter)\n"
     "  Major opcode of failed request:  25 (X_SendEvent)\n"
     "  Resource id in failed request:  0x200007\n"
     "  Serial number of failed request:  311\n"
     "  Current serial number in output stream:  312\n",
     0, 0, 1, 0},
    {"line after an x error is stray", "X Error of failed request:  BadWindow\n  Major opcode:  25\nsegfault\n", 0, 0, 1, 1},
    {"asan report",
     "=================================================================\n"
     "==4242==ERROR: AddressSanitizer: attempting double-free on 0x602000000010 in thread T0:\n"
     "    #0 0x7f in free\n"
     "    #1 0x55 in XCloseIM\n"
     "\n"
     "SUMMARY: AddressSanitizer: double-free (/lib/x86_64-linux-gnu/libX11.so.6+0x1)\n"
     "==4242==ABORTING\n",
     0, 1, 0, 0},
    {"asan deadly signal",
     "AddressSanitizer:DEADLYSIGNAL\n"
     "=================================================================\n"
     "==7==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000008\n"
     "    #0 0x1 in XCloseIM\n"
     "SUMMARY: AddressSanitizer: SEGV in XCloseIM\n"
     "==7==ABORTING\n",
     0, 1, 0, 0},
    {"tsan race and its closing line",
     "==================\n"
     "WARNING: ThreadSanitizer: data race (pid=99)\n"
     "  Write of size 4 at 0x7b04 by thread T1:\n"
     "    #0 DUFFINGTHREAD duffing.cpp:40\n"
     "SUMMARY: ThreadSanitizer: data race duffing.cpp:40 in DUFFINGTHREAD\n"
     "==================\n"
     "ThreadSanitizer: reported 1 warnings\n",
     0, 1, 0, 0},
    {"two ubsan reports",
     "paramtext.cpp:12:5: runtime error: signed integer overflow\n"
     "    #0 0x1 in PARSEPARAM\n"
     "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior paramtext.cpp:12:5\n"
     "kam.cpp:3:1: runtime error: float-cast-overflow\n"
     "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior kam.cpp:3:1\n",
     0, 2, 0, 0},
    {"leak report", "==1==ERROR: LeakSanitizer: detected memory leaks\nSUMMARY: AddressSanitizer: 10 byte(s) leaked\n", 0, 1, 0, 0},
    {"own line then a report then a stray line",
     "vortane: lost the connection to the display\n"
     "==3==ERROR: AddressSanitizer: heap-use-after-free\n"
     "SUMMARY: AddressSanitizer: heap-use-after-free\n"
     "terminate called without an active exception\n",
     1, 1, 0, 1},
};

class StderrJudging : public ::testing::TestWithParam<StderrCase> {};

TEST_P(StderrJudging, CountsEachKindOfLine) {
    const StderrCase& c = GetParam();
    StderrVerdict v = JudgeStderr(c.text);
    EXPECT_EQ(v.ownLines, c.own);
    EXPECT_EQ(v.sanitizerReports, c.reports);
    EXPECT_EQ(v.xErrors, c.xErrors);
    EXPECT_EQ(v.strayLines, c.stray);
    // The program's own lines don't count against clean(), so a case with own lines alone must
    // still be clean.
    EXPECT_EQ(v.clean(), c.reports == 0 && c.xErrors == 0 && c.stray == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StderrJudging, ::testing::ValuesIn(kStderrCases),
                         [](const ::testing::TestParamInfo<StderrCase>& param) {
                             std::string name;
                             // gtest takes only letters, digits and underscores here: "own lines"
                             // becomes own_lines. The cast is needed because isalnum is undefined
                             // for a negative char.
                             for (const char* p = param.param.name; *p; p++) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The step kinds counted as closing a dialog in the frequency test below. A Burst counts whatever
// its target is, and so does the Probe.
bool ClosesDialog(StepKind k) {
    return k == StepKind::Ok || k == StepKind::Cancel || k == StepKind::Escape || k == StepKind::DialogAltF4 ||
           k == StepKind::DialogWmClose || k == StepKind::Burst || k == StepKind::Probe;
}

// How many plans each property test draws. The limits on rare steps are fractions of it, so they
// scale along when it changes: kPlans / 50 is 40 and kPlans / 10 is 200.
constexpr int kPlans = 2000;

TEST(CyclePlan, SameSeedAndCycleGiveTheSamePlanOtherCyclesOthers) {
    auto text = [](uint64_t seed, uint64_t cycle) {
        StressRng rng = StressRng::forCycle(seed, cycle);
        // A fresh generator for each call, so that equal texts show the plan depends on seed and
        // cycle alone and not on earlier draws.
        std::string all;
        for (const Step& s : MakeCyclePlan(rng)) all += Describe(s) + "\n";
        return all;
    };
    EXPECT_EQ(text(7, 3), text(7, 3));
    std::set<std::string> distinct;
    for (uint64_t c = 0; c < 50; c++) distinct.insert(text(7, c));
    // Two cycles may happen to draw the same plan, so up to 4 repeats among the 50 are let
    // through.
    EXPECT_GT(distinct.size(), 45u);
    EXPECT_NE(text(7, 3), text(8, 3));
}

TEST(CyclePlan, EveryPlanHasOneProbeAndEndsWithItsOnlyEnding) {
    for (int c = 0; c < kPlans; c++) {
        StressRng rng = StressRng::forCycle(1, static_cast<uint64_t>(c));
        std::vector<Step> plan = MakeCyclePlan(rng);
        // An assert and not an expect, because plan.back() below is undefined on an empty plan.
        ASSERT_FALSE(plan.empty());
        int probes = 0, endings = 0;
        for (const Step& s : plan) {
            probes += s.kind == StepKind::Probe;
            endings += EndsCycle(s.kind);
        }
        EXPECT_EQ(probes, 1) << "cycle " << c;
        EXPECT_EQ(endings, 1) << "cycle " << c;
        // With exactly one ending in the plan, an ending in last place means that no step follows
        // it.
        EXPECT_TRUE(EndsCycle(plan.back().kind)) << "cycle " << c;
    }
}

TEST(CyclePlan, StepsStayWithinTheirDialog) {
    for (int c = 0; c < kPlans; c++) {
        StressRng rng = StressRng::forCycle(2, static_cast<uint64_t>(c));
        for (const Step& s : MakeCyclePlan(rng)) {
            int n = FieldCount(s.system);
            if (s.kind == StepKind::EditField) {
                EXPECT_GE(s.field, 0);
                EXPECT_LT(s.field, n);
            }
            if (s.kind == StepKind::Burst) {
                EXPECT_GE(s.target, 0);
                // Targets number the fields from 0, then OK as n and Cancel as n + 1. With 4
                // fields a burst may aim at 0 to 5.
                EXPECT_LE(s.target, n + 1);
            }
            if (s.kind == StepKind::Probe) {
                EXPECT_EQ(static_cast<int>(s.values.size()), n);
                // Three decimals, the last not 0: never a plain number or a
                // default that an earlier run of the cycle drew already.
                const std::string& v = s.values[0];
                // Stops the test before v[1] and v[4] are read from a shorter text. A value such
                // as 0.123 has the five characters wanted.
                ASSERT_EQ(v.size(), 5u) << v;
                EXPECT_EQ(v[1], '.') << v;
                EXPECT_NE(v[4], '0') << v;
            }
        }
    }
}

// The close right after an OK is what went wrong before: it must be common,
// with several dialog closes to each program start.
TEST(CyclePlan, ClosesAfterOkAreFrequentAndDialogsCloseSeveralTimesAStart) {
    long closes = 0, okThenClose = 0, probes = 0, resizes = 0, stops = 0, pastes = 0;
    for (int c = 0; c < kPlans; c++) {
        StressRng rng = StressRng::forCycle(3, static_cast<uint64_t>(c));
        std::vector<Step> plan = MakeCyclePlan(rng);
        for (size_t i = 0; i < plan.size(); i++) {
            closes += ClosesDialog(plan[i].kind);
            probes += plan[i].kind == StepKind::Probe;
            resizes += plan[i].kind == StepKind::ResizeStorm;
            stops += plan[i].kind == StepKind::Stop;
            pastes += plan[i].kind == StepKind::EditField && plan[i].paste;
            // A target equal to the field count is the OK button, the first place after the last
            // field.
            bool okLike = plan[i].kind == StepKind::Ok || (plan[i].kind == StepKind::Burst && plan[i].target == FieldCount(plan[i].system));
            // A burst aimed at OK counts by itself, without a look at the next step. A plain Ok
            // counts only if the very next step ends the cycle after at most 40 ms: a delay of 40
            // counts, 41 doesn't. A step has one kind, so it can't be counted twice.
            if (plan[i].kind == StepKind::Burst && okLike) okThenClose++;
            if (plan[i].kind == StepKind::Ok && i + 1 < plan.size() && EndsCycle(plan[i + 1].kind) && plan[i + 1].delayMs <= 40)
                okThenClose++;
        }
    }
    // These are averages over all plans, not demands on each one: at least 5000 dialog closes and
    // 800 quick closes after an OK in 2000 plans. A change to the plan's odds may need these
    // limits looked at again.
    EXPECT_GE(static_cast<double>(closes) / kPlans, 2.5);
    EXPECT_GE(static_cast<double>(okThenClose) / kPlans, 0.4);
    EXPECT_EQ(probes, kPlans);
    EXPECT_GT(resizes, kPlans / 50);
    EXPECT_GT(stops, kPlans / 10);
    EXPECT_GT(pastes, kPlans / 10);
}

// True only if every sequence has its full number of continuation bytes and at least one is longer
// than a byte. Plain ASCII and an empty text therefore give false.
bool ValidUtf8WithNonAscii(const std::string& s) {
    bool nonAscii = false;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow. 0xC3 >> 5 is 6, so one follows;
        // 0x80 fits no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The negative test must come first, since extra is then added to an unsigned index. The
        // second test refuses a sequence cut off by the end of the text before s[i + k] is read.
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; k++)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        nonAscii |= extra > 0;
        i += 1 + extra;
    }
    return nonAscii;
}

TEST(FieldTexts, JunkIsPrintableAsciiAndPastesAreUtf8WithNonAscii) {
    StressRng rng(11);
    for (int i = 0; i < 500; i++) {
        std::string junk = RandomJunk(rng, 9);
        ASSERT_EQ(junk.size(), 9u);
        // Where char is signed, bytes from 0x80 up are negative and fail the lower bound.
        for (char c : junk) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
        std::string paste = RandomNonAscii(rng);
        EXPECT_TRUE(ValidUtf8WithNonAscii(paste)) << Describe(Step{StepKind::EditField, 0, DrawSystem::Kam, Via::Keys, 0, 0, true, paste, {}});
    }
}

TEST(FieldTexts, EveryKindTurnsUp) {
    StressRng rng(12);
    std::set<std::string> fixed;
    int pasted = 0;
    for (int i = 0; i < 2000; i++) {
        // Cleared for every draw, so that an earlier paste isn't counted again.
        bool paste = false;
        std::string t = RandomFieldText(rng, &paste);
        pasted += paste;
        fixed.insert(t);
    }
    // Texts at the edges of number parsing: 1e308 still fits a double, 1e999 overflows, and 1e-320
    // is below the smallest normal double. Each must turn up among the 2000 draws.
    for (const char* want : {"", "1e308", "1e999", "-1e999", "nan", "0x10", "1e-320"}) EXPECT_TRUE(fixed.count(want)) << want;
    EXPECT_GT(pasted, 100);
}

}  // namespace
