#include "cycle_runner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/support/shot.h"
#include "tests/support/wait_for.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The main window: the action bar's one line at the top, its first two items
// a few pels in, the pulldown's items one line each below it.
constexpr int kBarY = 10;
constexpr int kBarHeight = 22;
constexpr int kTypesX = 25;
constexpr int kRunX = 68;
constexpr int kPulldownFirstY = 33;
constexpr double kPulldownStep = 18.5;

// The dialogs' templates in dialog units (origin bottom-left) and the two
// buttons' centres, the same in all three.
struct DialogUnits {
    double width, height;
};
DialogUnits TemplateOf(DrawSystem system) {
    switch (system) {
    case DrawSystem::Duffing: return {112, 137};
    case DrawSystem::Henon: return {81, 85};
    case DrawSystem::Kam: return {128, 70};
    }
    return {100, 100};
}
constexpr double kOkCentreX = 5 + 22 / 2.0, kCancelCentreX = 33 + 38 / 2.0, kButtonCentreY = 4 + 13 / 2.0;

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

// One file per driver, so drivers sharing a folder keep apart.
std::string CycleRunner::stderrPath() const {
    return options_.outDir + "/stderr-" + std::to_string(getpid()) + ".txt";
}

void CycleRunner::note(const std::string& line) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%6lld ms  ", static_cast<long long>(ms));
    result_.log.push_back(stamp + line);
}

void CycleRunner::fail(const std::string& problem) {
    note("FAILED: " + problem);
    result_.problems.push_back(problem);
}

CycleRunner::Windows CycleRunner::windows() {
    Windows w;
    for (const WindowBox& b : x_.clientsOf(child_->pid())) {
        if (!b.dialog) {
            w.hasMain = true;
            w.main = b;
        } else {
            w.hasDialog = true;
            w.dialog = b;
        }
    }
    return w;
}

bool CycleRunner::waitFor(int timeoutMs, const std::function<bool()>& done) { return WaitFor(done, timeoutMs, 10); }

// Types is greyed while a run draws: its label's darkest pel is grey then,
// black (or white on the highlight) when it is enabled.
bool CycleRunner::menuBusy(const WindowBox& main) {
    Shot s = x_.shot(main.x + kTypesX - 12, main.y + 2, 24, 16);
    int darkest = 255 * 3;
    for (uint32_t p : s.pels) darkest = std::min<int>(darkest, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    return !s.pels.empty() && darkest > 3 * 0x50;
}

Shot CycleRunner::clientShot(const WindowBox& main) {
    return x_.shot(main.x, main.y + kBarHeight, main.width, main.height - kBarHeight);
}

// Without a window manager the keyboard follows the pointer: a point of the
// main window away from the dialog, if there is one.
void CycleRunner::pointAtMain(const Windows& w) {
    const WindowBox& m = w.main;
    const int spots[][2] = {{m.width - 6, m.height - 6}, {6, m.height - 6}, {m.width - 6, kBarHeight + 6},
                            {m.width / 2, m.height / 2}};
    for (const auto& s : spots) {
        int px = m.x + s[0], py = m.y + s[1];
        if (!w.hasDialog || !w.dialog.contains(px, py)) {
            x_.pointerTo(px, py);
            return;
        }
    }
    x_.pointerTo(m.x + m.width - 2, m.y + m.height - 2);
}

void CycleRunner::pointAtDialog(const WindowBox& d) { x_.pointerTo(d.x + d.width - 4, d.y + 4); }

void CycleRunner::focusField(int target) {
    while (focus_ < target) {
        x_.tap("Tab");
        focus_++;
    }
    while (focus_ > target) {
        x_.tap("Tab", kShift);
        focus_--;
    }
}

// The field's text goes, whatever its length (a formatted value has up to
// 12 characters), at full speed: only the typing itself keeps the cycle's
// pace.
void CycleRunner::clearField() {
    x_.setKeyGap(0);
    x_.tap("End");
    for (int k = 0; k < 12; k++) x_.tap("BackSpace");
    x_.setKeyGap(keyGapMs_);
}

void CycleRunner::clickButton(const WindowBox& d, bool ok) {
    DialogUnits t = TemplateOf(dialogSystem_);
    int px = d.x + static_cast<int>((ok ? kOkCentreX : kCancelCentreX) * d.width / t.width);
    int py = d.y + d.height - static_cast<int>(kButtonCentreY * d.height / t.height);
    x_.click(px, py);
}

bool CycleRunner::startProgram() {
    ChildOptions program;
    program.argv = {options_.program};
    program.ofThisBuild = true;
    program.stderrPath = stderrPath();
    child_ = std::make_unique<ChildProcess>(program);
    note("started, pid " + std::to_string(child_->pid()));
    // Up once the main window shows the white of an erased picture.
    bool up = waitFor(options_.startTimeoutMs, [&] {
        if (!child_->running()) return true;
        Windows w = windows();
        if (!w.hasMain || w.main.width < 100 || w.main.height < 100) return false;
        Shot s = x_.shot(w.main.x + w.main.width / 2, w.main.y + w.main.height / 2, 1, 1);
        if (s.pels.empty() || s.pels[0] != kWhite) return false;
        frameAtStart_ = w.main;
        return true;
    });
    if (!child_->running()) {
        fail("ended before its window showed");
        result_.exitedUnasked = true;
        return false;
    }
    if (!up) {
        result_.unanswered = true;
        fail("no painted window titled Vortane within " + std::to_string(options_.startTimeoutMs) + " ms");
        return false;
    }
    note("window up at " + std::to_string(frameAtStart_.x) + "," + std::to_string(frameAtStart_.y) + " " +
         std::to_string(frameAtStart_.width) + "x" + std::to_string(frameAtStart_.height));
    return true;
}

// A dialog left open by a step that did not go as planned (a close the
// program did not take): Esc closes it.
bool CycleRunner::dismissStrayDialog() {
    Windows w = windows();
    // One closed a moment ago may still be going.
    if (w.hasDialog && !dialogOpen_) waitFor(1000, [&] { return !child_->running() || !(w = windows()).hasDialog; });
    if (!child_->running()) return false;
    if (!w.hasDialog) {
        dialogOpen_ = false;
        return true;
    }
    note("a dialog is open: Esc");
    pointAtDialog(w.dialog);
    x_.tap("Escape");
    result_.dialogCloses++;
    if (!waitFor(options_.answerTimeoutMs, [&] { return !child_->running() || !windows().hasDialog; })) {
        result_.unanswered = true;
        fail("the dialog stayed after Esc");
        return false;
    }
    dialogOpen_ = false;
    return child_->running();
}

// Until Types is enabled again; Run > Stop if a run goes on too long.
bool CycleRunner::waitIdle() {
    auto idle = [&] {
        if (!child_->running()) return true;
        Windows w = windows();
        return w.hasMain && !menuBusy(w.main);
    };
    if (waitFor(options_.answerTimeoutMs, idle)) return child_->running();
    note("still busy: Stop");
    stop(Via::Keys);
    if (waitFor(options_.answerTimeoutMs, idle)) return child_->running();
    result_.unanswered = true;
    fail("Types stays greyed after Run > Stop");
    return false;
}

// Keys or clicks for Types > item. The menu is checked before, but an OK
// just sent may start a run (and grey Types) after the check: a dialog
// that does not come is asked for again, by keys, once the menu is idle.
bool CycleRunner::openDialog(DrawSystem system, Via via) {
    const int index = static_cast<int>(system);
    const int attemptMs = std::max(3000, options_.answerTimeoutMs / 4);
    Windows now;
    for (int attempt = 0; attempt < 3; attempt++) {
        if (!dismissStrayDialog() || !waitIdle()) return false;
        Windows w = windows();
        if (!w.hasMain) return false;
        const WindowBox& m = w.main;
        bool sent = false;
        if (via == Via::Mouse && attempt == 0) {
            Shot closed = x_.shot(m.x + 4, m.y + 24, 116, 56);
            x_.click(m.x + kTypesX, m.y + kBarY);
            bool shown = waitFor(attemptMs, [&] {
                Shot open = x_.shot(m.x + 4, m.y + 24, 116, 56);
                int changed = 0;
                for (size_t i = 0; i < open.pels.size() && i < closed.pels.size(); i++) changed += open.pels[i] != closed.pels[i];
                return changed > 200 || !child_->running();
            });
            if (shown) {
                x_.click(m.x + 50, m.y + kPulldownFirstY + static_cast<int>(index * kPulldownStep));
                sent = true;
            } else {
                note("  (the pulldown did not show: Esc, then by keys)");
                x_.tap("Escape");
            }
        }
        if (!sent) {
            pointAtMain(w);
            x_.tap("t", kAlt);
            for (int i = 0; i < index; i++) x_.tap("Down");
            x_.tap("Return");
        }
        bool opened = waitFor(attemptMs, [&] {
            if (!child_->running()) return true;
            now = windows();
            return now.hasDialog;
        });
        if (!child_->running()) return false;
        if (opened) {
            dialogOpen_ = true;
            dialogSystem_ = system;
            lastDialog_ = now.dialog;
            focus_ = 0;
            pointAtDialog(now.dialog);
            return true;
        }
        note("  (no dialog yet: Esc, and again by keys)");
        pointAtMain(w);
        x_.tap("Escape");
        SleepMs(100);
    }
    result_.unanswered = true;
    fail(std::string("no dialog after Types > ") + SystemName(system) + ", asked three times");
    return false;
}

void CycleRunner::stop(Via via) {
    Windows w = windows();
    if (!w.hasMain) return;
    if (via == Via::Mouse) {
        if (!menuBusy(w.main)) {
            note("Run is greyed: the run is over");
            return;
        }
        x_.click(w.main.x + kRunX, w.main.y + kBarY);
        SleepMs(30);
        x_.click(w.main.x + kRunX, w.main.y + kPulldownFirstY);
    } else {
        pointAtMain(w);
        x_.tap("r", kAlt);
        x_.tap("Return");
    }
}

void CycleRunner::resizeStorm() {
    Windows w = windows();
    if (!w.hasMain) return;
    const WindowBox m = w.main;
    note(menuBusy(m) ? "  (the run still draws)" : "  (the run is over)");
    // 100 sizes in about a second: random ones, falling to 1 x 1 at the
    // middle and at the end.
    for (int i = 0; i < 100; i++) {
        int width, height;
        if (i == 49 || i == 99) {
            width = height = 1;
        } else if (i >= 40 && i < 49) {
            width = std::max(1, m.width >> (i - 39));
            height = std::max(1, m.height >> (i - 39));
        } else {
            width = rng_.between(1, x_.screenWidth());
            height = rng_.between(1, x_.screenHeight());
        }
        x_.resize(m.id, width, height);
        SleepMs(10);
        if (!child_->running()) return;
    }
    x_.resize(m.id, m.width, m.height);
    // Back to the size it had, so the menu can be found again.
    if (!waitFor(options_.answerTimeoutMs, [&] {
            if (!child_->running()) return true;
            Windows now = windows();
            return now.hasMain && now.main.width == m.width && now.main.height == m.height;
        }))
        note("the main window did not get its size back");
}

void CycleRunner::probe(const Step& step) {
    if (!dismissStrayDialog() || !waitIdle()) return;
    Windows w = windows();
    if (!w.hasMain) return;
    Shot before = clientShot(w.main);
    if (!openDialog(step.system, Via::Keys)) return;
    for (size_t i = 0; i < step.values.size(); i++) {
        focusField(static_cast<int>(i));
        clearField();
        x_.type(step.values[i], 0);
    }
    focusField(FieldCount(step.system));
    x_.tap("space");
    result_.dialogCloses++;
    result_.runsStarted++;
    dialogOpen_ = false;
    const WindowBox dialog = lastDialog_;
    // Its picture differs from any shown before: the run draws, and the
    // window shows it. Pels under the dialog are left out: a program that
    // no longer paints would leave the dialog's image there.
    int changed = 0;
    bool answered = waitFor(options_.answerTimeoutMs, [&] {
        if (!child_->running()) return true;
        Windows now = windows();
        if (!now.hasMain || now.hasDialog) return false;
        Shot after = clientShot(now.main);
        if (after.x0 != before.x0 || after.y0 != before.y0 || after.width != before.width || after.height != before.height)
            return false;
        changed = 0;
        for (int y = after.y0; y < after.y0 + after.height; y++)
            for (int x = after.x0; x < after.x0 + after.width; x++)
                if (!dialog.contains(x, y) && after.at(x, y) != before.at(x, y)) changed++;
        // Old points erased and new ones drawn: a few dozen pels even for
        // a short cycle, none from a program that no longer draws.
        return changed >= 5;
    });
    if (!child_->running()) return;
    if (!answered) {
        result_.unanswered = true;
        fail("the picture did not change within " + std::to_string(options_.answerTimeoutMs) + " ms of OK (" +
             std::to_string(changed) + " pels changed)");
        return;
    }
    note("the picture changed (" + std::to_string(changed) + " pels)");
}

// After a close that may not have reached the main window (Alt+F4 while
// the dialog still had the keyboard): the program either ends, or keeps its
// window and goes on; a program whose window went away must end in time.
void CycleRunner::afterClose() {
    auto sentAt = std::chrono::steady_clock::now();
    bool gone = waitFor(options_.takenTimeoutMs, [&] { return !child_->running() || !windows().hasMain; });
    if (!child_->running()) {
        ended_ = true;
        return;
    }
    if (!gone) {
        result_.closesNotTaken++;
        note("the close was not taken: the main window is still there");
        return;
    }
    int left = options_.exitTimeoutMs -
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt).count());
    child_->waitExit(std::max(0, left));
    if (!child_->running()) {
        ended_ = true;
        return;
    }
    result_.hang = true;
    fail("the main window went away but the program did not end within " + std::to_string(options_.exitTimeoutMs) + " ms");
    endWithBacktrace();
}

void CycleRunner::endWithBacktrace() {
    Shot screen = x_.shot(0, 0, x_.screenWidth(), x_.screenHeight());
    result_.screenshot = shotPath_;
    SavePng(screen, result_.screenshot);
    result_.backtrace = RunCommand("timeout 60 gdb -p " + std::to_string(child_->pid()) +
                                   " -batch -nx -ex 'thread apply all bt' 2>&1 | grep -v '^\\[New LWP' | head -300");
    child_->signal(SIGKILL);
    child_->waitExit(5000);
    ended_ = true;
}

// The definite end when the plan's own ending was not taken: no dialog in
// the way, then the window manager's close.
void CycleRunner::finish() {
    if (!child_->running()) return;
    if (!dismissStrayDialog()) {
        if (!child_->running()) return;
        endWithBacktrace();
        return;
    }
    Windows w = windows();
    if (w.hasMain) {
        note("WM_DELETE_WINDOW to the main window");
        x_.requestClose(w.main.id);
    } else {
        note("SIGTERM");
        child_->signal(SIGTERM);
        sigtermSent_ = true;
    }
    closeSent_ = true;
    child_->waitExit(options_.exitTimeoutMs);
    if (child_->running()) {
        result_.hang = true;
        fail("did not end within " + std::to_string(options_.exitTimeoutMs) + " ms of the close");
        endWithBacktrace();
    }
    ended_ = true;
}

void CycleRunner::doStep(const Step& step) {
    SleepMs(step.delayMs);
    if (!child_->running()) return;
    note(Describe(step));
    Windows w;
    switch (step.kind) {
    case StepKind::OpenDialog: openDialog(step.system, step.via); return;
    case StepKind::EditField: {
        if (!dialogOpen_ || !(w = windows()).hasDialog) return note("  (no dialog)");
        pointAtDialog(w.dialog);
        focusField(step.field);
        clearField();
        if (step.paste) {
            if (!clipboard_.offer(step.text)) note("  (could not own the clipboard)");
            x_.tap("v", kControl);
        } else {
            x_.type(step.text, keyGapMs_);
        }
        return;
    }
    case StepKind::Ok:
    case StepKind::Cancel: {
        if (!dialogOpen_ || !(w = windows()).hasDialog) return note("  (no dialog)");
        bool ok = step.kind == StepKind::Ok;
        if (step.via == Via::Mouse) {
            clickButton(w.dialog, ok);
        } else {
            pointAtDialog(w.dialog);
            focusField(FieldCount(dialogSystem_) + (ok ? 0 : 1));
            x_.tap("space");
        }
        result_.dialogCloses++;
        if (ok) result_.runsStarted++;
        dialogOpen_ = false;
        return;
    }
    case StepKind::Escape:
    case StepKind::DialogAltF4:
    case StepKind::DialogWmClose:
        if (!dialogOpen_ || !(w = windows()).hasDialog) return note("  (no dialog)");
        pointAtDialog(w.dialog);
        if (step.kind == StepKind::Escape) x_.tap("Escape");
        if (step.kind == StepKind::DialogAltF4) x_.tap("F4", kAlt);
        if (step.kind == StepKind::DialogWmClose) x_.requestClose(w.dialog.id);
        result_.dialogCloses++;
        dialogOpen_ = false;
        return;
    case StepKind::Burst: {
        if (!dialogOpen_ || !(w = windows()).hasDialog) return note("  (no dialog)");
        pointAtDialog(w.dialog);
        int saved = keyGapMs_;
        x_.setKeyGap(rng_.between(0, 3));
        focusField(step.target);
        x_.tap("space");
        x_.tap("F4", kAlt);
        x_.setKeyGap(saved);
        result_.dialogCloses++;
        dialogOpen_ = false;
        if (step.target >= FieldCount(dialogSystem_)) {
            // Space pressed a button; the Alt+F4 went to the main window.
            if (step.target == FieldCount(dialogSystem_)) result_.runsStarted++;
            closeSent_ = true;
            afterClose();
        }
        return;
    }
    case StepKind::Stop: stop(step.via); return;
    case StepKind::ResizeStorm: resizeStorm(); return;
    case StepKind::WaitRunEnd:
        if (!dismissStrayDialog()) return;
        waitIdle();
        return;
    case StepKind::Probe: probe(step); return;
    case StepKind::CloseAltF4:
        if (!(w = windows()).hasMain) return note("  (no main window)");
        pointAtMain(w);
        x_.tap("F4", kAlt);
        closeSent_ = true;
        afterClose();
        return;
    case StepKind::CloseWmClose:
        if (!(w = windows()).hasMain) return note("  (no main window)");
        x_.requestClose(w.main.id);
        closeSent_ = true;
        afterClose();
        return;
    case StepKind::Sigterm:
        child_->signal(SIGTERM);
        closeSent_ = sigtermSent_ = true;
        child_->waitExit(options_.exitTimeoutMs);
        if (child_->running()) {
            result_.hang = true;
            fail("did not end within " + std::to_string(options_.exitTimeoutMs) + " ms of SIGTERM");
            endWithBacktrace();
        }
        ended_ = true;
        return;
    }
}

CycleResult CycleRunner::run(uint64_t seed, uint64_t cycle) {
    result_ = CycleResult{};
    started_ = std::chrono::steady_clock::now();
    rng_ = StressRng::forCycle(seed, cycle);
    shotPath_ = options_.outDir + "/stress-" + std::to_string(seed) + "-" + std::to_string(cycle) + ".png";
    std::vector<Step> plan = MakeCyclePlan(rng_);
    closeSent_ = sigtermSent_ = ended_ = dialogOpen_ = false;
    lastDialog_ = WindowBox{};
    focus_ = 0;
    const int gaps[] = {0, 2, 5, 12};
    keyGapMs_ = gaps[rng_.below(4)];
    x_.setKeyGap(keyGapMs_);
    note("key gap " + std::to_string(keyGapMs_) + " ms");

    if (startProgram()) {
        for (const Step& step : plan) {
            if (ended_ || !result_.problems.empty()) break;
            if (!child_->running()) break;
            doStep(step);
            if (options_.stepShots) {
                SleepMs(100);
                SavePng(x_.shot(0, 0, x_.screenWidth(), x_.screenHeight()),
                        options_.outDir + "/steps/" + std::to_string(cycle) + "-" + std::to_string(&step - plan.data()) + ".png");
            }
        }
        if (!ended_ && result_.problems.empty()) finish();
    }
    if (child_->running()) {
        // A failure mid-cycle: the picture of it, then the program goes.
        if (result_.screenshot.empty()) {
            result_.screenshot = shotPath_;
            SavePng(x_.shot(0, 0, x_.screenWidth(), x_.screenHeight()), result_.screenshot);
        }
        child_->signal(SIGTERM);
        closeSent_ = true;
        child_->waitExit(options_.exitTimeoutMs);
        if (child_->running()) {
            result_.hang = true;
            fail("did not end within " + std::to_string(options_.exitTimeoutMs) + " ms of SIGTERM");
            endWithBacktrace();
        }
    }

    result_.status = child_->waitExit(0);
    result_.stderrText = child_->stderrText();
    result_.verdict = JudgeStderr(result_.stderrText);
    const ExitStatus& st = result_.status;
    note("ended: " + st.text());
    if (st.ended && st.signaled && !result_.hang) {
        result_.crash = true;
        fail(st.text());
    } else if (st.ended && !st.signaled && st.code != 0) {
        result_.nonzeroExit = true;
        fail(st.text());
    }
    if (st.ended && !closeSent_ && !result_.exitedUnasked) {
        result_.exitedUnasked = true;
        fail("ended with no close or SIGTERM sent");
    }
    if (result_.verdict.sanitizerReports) fail(std::to_string(result_.verdict.sanitizerReports) + " sanitizer report(s)");
    if (result_.verdict.xErrors) fail(std::to_string(result_.verdict.xErrors) + " X error(s)");
    if (result_.verdict.strayLines) fail(std::to_string(result_.verdict.strayLines) + " stray stderr line(s)");
    if (result_.failed() && result_.screenshot.empty()) {
        result_.screenshot = shotPath_;
        SavePng(x_.shot(0, 0, x_.screenWidth(), x_.screenHeight()), result_.screenshot);
    }
    child_.reset();
    return result_;
}
