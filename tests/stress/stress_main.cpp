// vortane_stress: random cycles against the real program on the X display
// in $DISPLAY, from a printed seed. Each cycle starts the program, drives
// it through a random plan and ends it; a failed cycle is printed with its
// seed, number, actions, exit status and stderr, and a screenshot is kept.
// Exits nonzero if any cycle failed.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "cycle_runner.h"
#include "tests/support/clipboard_owner.h"
#include "tests/support/wait_for.h"
#include "x_session.h"

namespace {

// Sums over the cycles of one invocation. Fields fed from bools count cycles and the rest add up
// events, and one cycle can raise several of them, so hangs, crashes and the others need not add
// up to failedCycles.
struct Totals {
    long cycles = 0, failedCycles = 0, hangs = 0, unanswered = 0, crashes = 0, nonzeroExits = 0, exitedUnasked = 0,
         sanitizerReports = 0, strayLines = 0, xErrors = 0, dialogCloses = 0, runsStarted = 0, closesNotTaken = 0;
};

// Goes to stderr, so stdout holds just the cycle reports and the summary. The callers then end
// with status 2, which keeps a bad command line apart from status 1 for failed cycles.
void Usage() {
    std::fprintf(stderr,
                 "usage: vortane_stress --program PATH --cycles N --seed S [--first K] [--out DIR] [--verbose] [--step-shots]\n"
                 "       [--window-manager]\n"
                 "  runs cycles K .. K+N-1 of seed S; any one cycle replays with --first K --cycles 1;\n"
                 "  --step-shots saves a screenshot after every step under DIR/steps;\n"
                 "  --window-manager waits for one to run (and gives up after 10 s)\n");
}

// Splits text at newlines and indents each line under the title. The count goes up before the
// test, so with maxLines 300 a text of 301 lines prints 300 and then the cut notice.
void PrintLimited(const std::string& title, const std::string& text, int maxLines) {
    std::printf("  %s:\n", title.c_str());
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (++n > maxLines) {
            std::printf("    ... (more lines cut)\n");
            break;
        }
        std::printf("    %s\n", line.c_str());
    }
    // n stays 0 only for an empty text; a single blank line counts as a line.
    if (n == 0) std::printf("    (nothing)\n");
}

// The casts match %llu, since uint64_t may be unsigned long on some platforms.
void PrintFailure(uint64_t seed, uint64_t cycle, const CycleResult& r) {
    std::printf("FAILED: seed %llu cycle %llu:", static_cast<unsigned long long>(seed), static_cast<unsigned long long>(cycle));
    for (const std::string& p : r.problems) std::printf(" [%s]", p.c_str());
    std::printf("\n  status: %s\n", r.status.text().c_str());
    // PrintLimited takes one string and splits it again, so the steps are joined with newlines to
    // get the same limit and indent as stderr.
    std::string log;
    for (const std::string& line : r.log) log += line + "\n";
    PrintLimited("actions", log, 400);
    PrintLimited("stderr", r.stderrText, 300);
    if (!r.backtrace.empty()) PrintLimited("backtrace (gdb)", r.backtrace, 300);
    if (!r.screenshot.empty()) std::printf("  screenshot: %s\n", r.screenshot.c_str());
    // Stdout is fully buffered when it goes to a file or pipe; flushing gets the report out before
    // the next cycle starts.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    long cycles = 0;
    unsigned long long seed = 0, first = 0;
    // Seed 0 is a valid seed, so a flag and not the number tells whether --seed was given.
    bool haveSeed = false, verbose = false, withWm = false;
    options.outDir = ".";
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, which works because i is
        // captured by reference. The loop therefore never reads a value as an option. With no
        // argument left it exits at once.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--program") options.program = value();
        else if (a == "--cycles") cycles = std::strtol(value(), nullptr, 10);
        else if (a == "--seed") seed = std::strtoull(value(), nullptr, 10), haveSeed = true;
        else if (a == "--first") first = std::strtoull(value(), nullptr, 10);
        else if (a == "--out") options.outDir = value();
        else if (a == "--verbose") verbose = true;
        else if (a == "--step-shots") options.stepShots = true;
        else if (a == "--window-manager") withWm = true;
        else {
            Usage();
            return 2;
        }
    }
    if (options.program.empty() || cycles <= 0 || !haveSeed) {
        Usage();
        return 2;
    }
    // The program takes longer for everything under ThreadSanitizer.
    if (const char* slow = std::getenv("VORTANE_STRESS_SLOW"); slow && *slow == '1') {
        // Replaces the RunnerOptions defaults of 1000, 15000 and 30000 ms; exitTimeoutMs keeps its
        // 5000.
        options.takenTimeoutMs = 2500;
        options.answerTimeoutMs = 30000;
        options.startTimeoutMs = 60000;
    }
    // The error_code overloads report failure through ec and don't throw for file system errors.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);

    // Must come before any other Xlib call in the process, so it stands ahead of the XSession.
    XInitThreads();
    XSession x;
    if (!x.ok()) {
        std::fprintf(stderr, "vortane_stress: cannot open the X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    // Without --window-manager the left side is false and nothing is waited for.
    if (withWm && !WaitFor([&] { return x.windowManagerRuns(); }, 10000)) {
        std::fprintf(stderr, "vortane_stress: no window manager came up on the display\n");
        return 2;
    }
    ClipboardOwner clipboard;
    if (!clipboard.ok()) {
        std::fprintf(stderr, "vortane_stress: cannot open a second connection for the clipboard\n");
        return 2;
    }
    std::printf("vortane_stress: seed %llu, cycles %llu..%llu of %s, %s\n", seed, first, first + cycles - 1,
                options.program.c_str(), withWm ? "with a window manager" : "without a window manager");
    std::fflush(stdout);

    // The runner keeps references to x and clipboard, so both must outlive it; being declared
    // earlier, they are destroyed later. It is reused for all cycles, while options is copied in.
    CycleRunner runner(x, clipboard, options);
    Totals t;
    auto began = std::chrono::steady_clock::now();
    for (long i = 0; i < cycles; i++) {
        // The number is absolute, not counted from this start: --first 40 --cycles 3 runs 40, 41
        // and 42, and cycle 41 replays with --first 41 --cycles 1.
        uint64_t cycle = first + static_cast<uint64_t>(i);
        CycleResult r = runner.run(seed, cycle);
        t.cycles++;
        t.dialogCloses += r.dialogCloses;
        t.runsStarted += r.runsStarted;
        t.closesNotTaken += r.closesNotTaken;
        // A bool adds 0 or 1, so this counts cycles that hung.
        t.hangs += r.hang;
        t.unanswered += r.unanswered;
        t.crashes += r.crash;
        t.nonzeroExits += r.nonzeroExit;
        t.exitedUnasked += r.exitedUnasked;
        // Adds every report in the cycle's stderr, so one cycle can add more than 1.
        t.sanitizerReports += r.verdict.sanitizerReports;
        t.strayLines += r.verdict.strayLines;
        t.xErrors += r.verdict.xErrors;
        if (r.failed()) {
            t.failedCycles++;
            PrintFailure(seed, cycle, r);
        } else if (verbose) {
            std::printf("cycle %llu passed:\n", static_cast<unsigned long long>(cycle));
            for (const std::string& line : r.log) std::printf("    %s\n", line.c_str());
        }
        // A sign of life every 50 cycles, left out after the last because the summary follows: 100
        // cycles give one line, after 50.
        if ((i + 1) % 50 == 0 && i + 1 < cycles) {
            std::printf("vortane_stress: %ld of %ld cycles, %ld failed\n", i + 1, cycles, t.failedCycles);
            std::fflush(stdout);
        }
    }
    // The failed cycles' stderr was already printed from their results, so the file is no longer
    // needed.
    std::filesystem::remove(runner.stderrPath(), ec);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::printf("vortane_stress summary: seed %llu, %ld cycles in %.0f s\n", seed, t.cycles, seconds);
    std::printf("  dialog closes %ld (%.1f a program start), runs started %ld, closes not taken (retried) %ld\n",
                t.dialogCloses, t.cycles ? static_cast<double>(t.dialogCloses) / t.cycles : 0.0, t.runsStarted,
                t.closesNotTaken);
    std::printf("  hangs %ld, unanswered %ld, crashes %ld, nonzero exits %ld, ended unasked %ld\n", t.hangs, t.unanswered,
                t.crashes, t.nonzeroExits, t.exitedUnasked);
    std::printf("  sanitizer reports %ld, stray stderr lines %ld, X errors %ld\n", t.sanitizerReports, t.strayLines,
                t.xErrors);
    // The driver's own X errors are printed for information and don't affect the exit status,
    // which depends on failedCycles alone.
    std::printf("  failed cycles %ld; the driver's own X errors (windows gone first) %lu, clipboard requests served %lu\n",
                t.failedCycles, XClient::errorCount(), clipboard.requestsServed());
    std::fflush(stdout);
    return t.failedCycles ? 1 : 0;
}
