// The real program on a real X server, driven with xdotool and checked
// through screenshots (saved under build*/e2e-shots for a person to look at).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "program_process.h"
#include "test_display.h"
#include "x11_screen.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kWhite = 0xFFFFFF;

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Where things are in the main window, in pels from its top-left corner:
// the action bar is one line of the system font high, its first item
// starts a few pels in, and the pulldown lists its items one line each.
constexpr int kBarY = 10;
constexpr int kTypesX = 25;
constexpr int kRunX = 68;
constexpr int kPulldownFirstY = 33;
constexpr double kPulldownStep = 18.5;

enum class Via { Mouse, Keyboard };

class ProgramOnX : public ::testing::Test {
protected:
    void SetUp() override {
        const TestDisplay& display = PrepareTestDisplay();
        if (!display.usable) GTEST_SKIP() << display.whyNot;
        screen = std::make_unique<X11Screen>();
        ASSERT_TRUE(screen->ok());
        program = std::make_unique<ProgramProcess>();
        ASSERT_TRUE(WaitFor([&] { return screen->windowNamed("Vortane").has_value(); }, 20000))
            << "no window titled Vortane; stderr: " << program->stderrText();
        frame = *screen->windowNamed("Vortane");
        // The first paint has happened once the client shows its white picture.
        ASSERT_TRUE(WaitFor([&] { return screen->shot().at(frame.x + frame.width / 2, frame.y + frame.height / 2) == kWhite; },
                            10000));
        // Maximised by hand (there is no window manager): the client then has
        // the picture's own size, so the copy shows every pel of the picture,
        // one-pel axes included, instead of dropping rows and columns.
        Shot s = screen->shot();
        ASSERT_TRUE(WaitFor([&] {
            auto f = screen->windowNamed("Vortane");
            if (f && f->x == 0 && f->y == 0 && f->width == s.width && f->height == s.height)
                return screen->shot().at(s.width - 2, s.height - 2) == kWhite;
            // Ask the window there is now: the desktop window behind a new
            // host may be replaced while it is being set up.
            if (!f) return false;
            Xdotool("windowmove " + std::to_string(f->id) + " 0 0");
            Xdotool("windowsize " + std::to_string(f->id) + " " + At(s.width, s.height));
            return false;
        }, 10000)) << [&] {
            std::string all;
            for (const WindowBox& b : screen->windowsNamed("Vortane"))
                all += " [" + std::to_string(b.id) + " " + At(b.x, b.y) + " " + At(b.width, b.height) + "]";
            return "windows named Vortane:" + all + " want id " + std::to_string(frame.id);
        }();
        frame = *screen->windowNamed("Vortane");
        pointAtMainWindow();
    }

    void TearDown() override {
        if (HasFailure() && screen) screen->shot().savePng(std::string("failed-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Without a window manager the pointer decides which window gets keys.
    void pointAtMainWindow() { Xdotool("mousemove " + At(frame.x + frame.width / 2, frame.y + frame.height / 2)); }

    // Dark pels of a menu item's label: black when enabled, grey when not.
    bool labelIsGrey(const Shot& s, int x0) {
        int darkest = 255 * 3;
        for (int y = frame.y + 2; y < frame.y + 18; y++)
            for (int x = frame.x + x0 - 12; x < frame.x + x0 + 12; x++) {
                uint32_t p = s.at(x, y);
                darkest = std::min<int>(darkest, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            }
        return darkest > 3 * 0x50;
    }

    int clientCount(const Shot& s, uint32_t rgb) {
        return s.count(rgb, frame.x, frame.y + 22, frame.x + frame.width, frame.y + frame.height);
    }

    // Opens the dialog of pulldown item `index` of "~Types"; returns it.
    // The dialog is the one top-level window besides the main window.
    std::optional<WindowBox> dialogWindow() {
        for (const WindowBox& b : screen->topLevels())
            if (b.name != "Vortane") return b;
        return std::nullopt;
    }

    std::optional<WindowBox> openDialog(int index, Via via) {
        if (via == Via::Mouse) {
            Xdotool("mousemove " + At(frame.x + kTypesX, frame.y + kBarY) + " click 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            int y = frame.y + kPulldownFirstY + static_cast<int>(index * kPulldownStep);
            Xdotool("mousemove " + At(frame.x + 50, y) + " click 1");
        } else {
            pointAtMainWindow();
            std::string keys = "key alt+t";
            for (int i = 0; i < index; i++) keys += " Down";
            Xdotool(keys + " Return");
        }
        std::optional<WindowBox> dialog;
        WaitFor([&] { return (dialog = dialogWindow()).has_value(); }, 10000);
        return dialog;
    }

    // Types into the dialog's first field (its text is selected when it
    // gets the focus), then moves to OK with Tab and presses it.
    void typeAndOk(const WindowBox& dialog, const std::string& text, int fields) {
        Xdotool("mousemove " + At(dialog.x + dialog.width - 4, dialog.y + 4));
        Xdotool("key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        Xdotool("type " + text);
        std::string tabs;
        for (int i = 0; i < fields; i++) tabs += " Tab";
        Xdotool("key" + tabs + " space");
    }

    bool menuIdleWithPicture(const Shot& s) {
        return !labelIsGrey(s, kTypesX) && labelIsGrey(s, kRunX) && clientCount(s, kRed) > 100 &&
               clientCount(s, kDarkBlue) > 5 && !dialogWindow();
    }

    std::unique_ptr<X11Screen> screen;
    std::unique_ptr<ProgramProcess> program;
    WindowBox frame;
};

}  // namespace

TEST(NoDisplay, PrintsOneLineAndExitsNonzero) {
    ProgramProcess program(/*noDisplay=*/true);
    int status = program.waitExit(20000);
    EXPECT_GT(status, 0) << "expected a nonzero exit, not a crash or a hang";
    std::string err = program.stderrText();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
}

TEST_F(ProgramOnX, ShowsItsWindowWithTheActionBarAndClosesWithZero) {
    Shot s = screen->shot();
    s.savePng("start");
    EXPECT_GT(frame.width, 200);
    EXPECT_GT(frame.height, 200);
    EXPECT_FALSE(labelIsGrey(s, kTypesX)) << "~Types is enabled";
    EXPECT_TRUE(labelIsGrey(s, kRunX)) << "~Run is greyed";
    EXPECT_EQ(clientCount(s, kWhite), frame.width * (frame.height - 22)) << "an erased picture";

    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

TEST_F(ProgramOnX, TypesOpensByMouseAndByAltT) {
    Shot closed = screen->shot();
    auto pulldownPels = [&](const Shot& s) {
        int changed = 0;
        for (int y = frame.y + 24; y < frame.y + 80; y++)
            for (int x = frame.x + 4; x < frame.x + 120; x++) changed += s.at(x, y) != closed.at(x, y);
        return changed;
    };
    Xdotool("mousemove " + At(frame.x + kTypesX, frame.y + kBarY) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) > 1000; }, 5000));
    screen->shot().savePng("types-by-mouse");
    // Three items, one line each: text in each of the three rows.
    Shot open = screen->shot();
    for (int i = 0; i < 3; i++) {
        int y = frame.y + kPulldownFirstY + static_cast<int>(i * kPulldownStep);
        int dark = 0;
        for (int yy = y - 6; yy < y + 6; yy++)
            for (int x = frame.x + 8; x < frame.x + 120; x++) dark += (open.at(x, yy) & 0xFF) < 0x60;
        EXPECT_GT(dark, 10) << "item " << i;
    }
    Xdotool("key Escape");
    pointAtMainWindow();
    Xdotool("click 1");
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) == 0; }, 5000));

    Xdotool("key alt+t");
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) > 1000; }, 5000));
    screen->shot().savePng("types-by-alt-t");
    Xdotool("key Escape Escape");
    Xdotool("key alt+F4");
    EXPECT_EQ(program->waitExit(10000), 0);
}

struct SystemCase {
    const char* name;
    int index;
    int fields;
    const char* valueByMouse;     // typed into the first field on each pass;
    const char* valueByKeyboard;  // different, so each pass draws anew
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class EachSystem : public ProgramOnX, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(EachSystem, DrawsThroughTheMenuAndDialogByMouseAndByKeyboard) {
    const SystemCase& c = GetParam();
    for (Via via : {Via::Mouse, Via::Keyboard}) {
        SCOPED_TRACE(via == Via::Mouse ? "mouse" : "keyboard");
        Shot before = screen->shot();
        auto dialog = openDialog(c.index, via);
        ASSERT_TRUE(dialog.has_value());
        screen->shot().savePng(std::string(c.name) + "-dialog");
        typeAndOk(*dialog, via == Via::Mouse ? c.valueByMouse : c.valueByKeyboard, c.fields);
        // Done when the new picture is there, the menu is idle again and
        // nothing changes any more.
        Shot last;
        ASSERT_TRUE(WaitFor([&] {
            Shot now = screen->shot();
            bool done = now.pels != before.pels && now.pels == last.pels && menuIdleWithPicture(now);
            last = std::move(now);
            return done;
        }, 20000));
        last.savePng(std::string(c.name) + (via == Via::Mouse ? "-mouse" : "-keyboard"));
        pointAtMainWindow();
    }
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, EachSystem,
                         ::testing::Values(SystemCase{"duffing", 0, 4, "1.2", "0.8"},
                                           SystemCase{"henon", 1, 2, "1.39", "1.35"},
                                           SystemCase{"kam", 2, 1, "1.3", "1.2"}),
                         [](const ::testing::TestParamInfo<SystemCase>& param) { return std::string(param.param.name); });

TEST_F(ProgramOnX, ClosingDuringADuffingRunExitsWithZero) {
    auto dialog = openDialog(0, Via::Keyboard);
    ASSERT_TRUE(dialog.has_value());
    Xdotool("mousemove " + At(dialog->x + dialog->width - 4, dialog->y + 4));
    Xdotool("key Tab Tab Tab Tab space");
    screen->requestClose(screen->windowNamed("Vortane").value_or(frame).id);
    EXPECT_EQ(program->waitExit(20000), 0);
}
