// One stress cycle against the real program: start it, carry out a plan of
// steps, end it, and judge what happened.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cycle_plan.h"
#include "stderr_verdict.h"
#include "tests/support/child_process.h"
#include "tests/support/clipboard_owner.h"
#include "x_session.h"

struct RunnerOptions {
    std::string program;   // the binary under test
    std::string outDir;    // stderr file, failure screenshots
    int exitTimeoutMs = 5000;    // a close or SIGTERM to the exit
    int takenTimeoutMs = 1000;   // after this with the window still there, a close was not taken
    int startTimeoutMs = 30000;  // to the first paint
    int answerTimeoutMs = 15000; // for a dialog to open, a run to change the picture or end
    bool stepShots = false;      // a screenshot after every step, for a person to follow a cycle
};

struct CycleResult {
    std::vector<std::string> log;      // the steps as carried out, with times
    std::vector<std::string> problems; // empty when the cycle passed
    bool hang = false;                 // did not end within the time after a close
    bool unanswered = false;           // no window, no dialog, or no change in the picture
    bool crash = false;                // ended by a signal
    bool nonzeroExit = false;
    bool exitedUnasked = false;        // ended with no close or SIGTERM sent
    StderrVerdict verdict;
    ExitStatus status;
    std::string stderrText;
    std::string backtrace;  // of a hung program, by gdb
    std::string screenshot; // path of the screenshot saved on a failure
    int dialogCloses = 0;
    int runsStarted = 0;
    int closesNotTaken = 0;
    bool failed() const { return !problems.empty(); }
};

class CycleRunner {
public:
    CycleRunner(XSession& x, ClipboardOwner& clipboard, RunnerOptions options)
        : x_(x), clipboard_(clipboard), options_(std::move(options)) {}
    CycleResult run(uint64_t seed, uint64_t cycle);
    std::string stderrPath() const;  // where the program's stderr goes

private:
    struct Windows {
        bool hasMain = false, hasDialog = false;
        WindowBox main, dialog;
    };

    void note(const std::string& line);
    void fail(const std::string& problem);
    Windows windows();
    bool waitFor(int timeoutMs, const std::function<bool()>& done);
    bool menuBusy(const WindowBox& main);
    Shot clientShot(const WindowBox& main);
    void pointAtMain(const Windows& w);
    void pointAtDialog(const WindowBox& dialog);
    void focusField(int target);
    void clearField();
    void clickButton(const WindowBox& dialog, bool ok);

    bool startProgram();
    void doStep(const Step& step);
    bool openDialog(DrawSystem system, Via via);
    bool dismissStrayDialog();
    bool waitIdle();
    void probe(const Step& step);
    void resizeStorm();
    void stop(Via via);
    void afterClose();
    void finish();
    void endWithBacktrace();

    XSession& x_;
    ClipboardOwner& clipboard_;
    RunnerOptions options_;

    // Per cycle.
    StressRng rng_{0};
    std::unique_ptr<ChildProcess> child_;
    CycleResult result_;
    std::chrono::steady_clock::time_point started_;
    bool closeSent_ = false;  // a close or SIGTERM went to the program
    bool sigtermSent_ = false;
    bool ended_ = false;      // the cycle is over: the program ended or was given up on
    bool dialogOpen_ = false;
    DrawSystem dialogSystem_ = DrawSystem::Duffing;
    int focus_ = 0;           // the dialog's focus: fields, then OK and Cancel
    WindowBox lastDialog_;
    WindowBox frameAtStart_;
    int keyGapMs_ = 0;
    std::string shotPath_;
};
