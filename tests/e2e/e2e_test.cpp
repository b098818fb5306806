// The real program on a real X server, driven with xdotool and checked
// through screenshots (saved under build*/e2e-shots for a person to look at).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/window/menu/menu_layout.h"
#include "program_layout.h"
#include "program_process.h"
#include "res/vortane.h"
#include "test_display.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_for.h"
#include "x11_desktop.h"
#include "x11_screen.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kWhite = 0xFFFFFF;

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
        // Where the bar and pulldown items are, as the program lays them out.
        std::string error;
        // The program lays out in logical pels, k device pels each.
        k = display.scale;
        ASSERT_TRUE(ComputeProgramLayout(frame.width / k, &layout, &error)) << error;
        types = layout.barItem(IDM_TYPES);
        run = layout.barItem(IDM_RUN);
        ASSERT_TRUE(types && run) << "the menu has no ~Types or ~Run";
        pointAtMainWindow();
    }

    void TearDown() override {
        if (!HasFailure()) return;
        if (screen) SaveShot(screen->shot(), std::string("failed-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        if (program) std::cerr << "the program's stderr:\n" << program->stderrText() << "\n";
    }

    // Without a window manager the pointer decides which window gets keys.
    void pointAtMainWindow() { Xdotool("mousemove " + At(frame.x + frame.width / 2, frame.y + frame.height / 2)); }

    // A place in the window on the screen.
    vpm::PelRect onScreen(const vpm::PelRect& r) const {
        return {frame.x + r.x0 * k, frame.y + r.y0 * k, frame.x + r.x1 * k, frame.y + r.y1 * k};
    }
    void clickAt(const vpm::PelRect& r) {
        const vpm::PelRect at = onScreen(r);
        Xdotool("mousemove " + At(CentreX(at), CentreY(at)) + " click 1");
    }

    // The darkest pels of a bar item's label: black when enabled, grey when
    // not (anti-aliasing only lightens it).
    bool labelIsGrey(const Shot& s, const PulldownPlace& item) {
        const vpm::PelRect r = onScreen(item.barItem);
        int darkest = 255 * 3;
        for (int y = r.y0; y < r.y1; y++)
            for (int x = r.x0; x < r.x1; x++) {
                uint32_t p = s.at(x, y);
                darkest = std::min<int>(darkest, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            }
        return darkest > 3 * 0x50;
    }

    int clientCount(const Shot& s, uint32_t rgb) {
        return s.count(rgb, frame.x, frame.y + layout.barHeight * k, frame.x + frame.width, frame.y + frame.height);
    }

    // The dialog is the one top-level window besides the main window (it
    // bears the main window's title).
    std::optional<WindowBox> dialogWindow() {
        for (const WindowBox& b : screen->topLevels())
            if (b.id != frame.id && !b.popup) return b;
        return std::nullopt;
    }

    // Opens the dialog of the "~Types" item with this id; returns it.
    std::optional<WindowBox> openDialog(USHORT item, Via via) {
        const int index = layout.indexInPulldown(IDM_TYPES, item);
        EXPECT_GE(index, 0) << "no item " << item << " under ~Types";
        if (index < 0) return std::nullopt;
        if (via == Via::Mouse) {
            clickAt(types->barItem);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            clickAt(types->items[static_cast<size_t>(index)]);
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
        return !labelIsGrey(s, *types) && labelIsGrey(s, *run) && clientCount(s, kRed) > 100 &&
               clientCount(s, kDarkBlue) > 5 && !dialogWindow();
    }

    std::unique_ptr<X11Screen> screen;
    std::unique_ptr<ProgramProcess> program;
    WindowBox frame;
    int k = 1;  // the screen's scale
    ProgramLayout layout;
    const PulldownPlace* types = nullptr;
    const PulldownPlace* run = nullptr;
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

// Whether the process's environment has `variable` (as "NAME=value").
bool EnvironmentHas(const std::filesystem::path& process, const std::string& variable) {
    std::ifstream file(process / "environ", std::ios::binary);
    std::string entry;
    while (std::getline(file, entry, '\0'))
        if (entry == variable) return true;
    return false;
}

// Process ids of the running processes whose name is `name` and which
// were started on this test's display: a daemon that another session on
// the machine starts meanwhile is none of ours.
std::set<int> ProcessesNamedOnOurDisplay(const std::string& name) {
    const char* display = std::getenv("DISPLAY");
    const std::string ourDisplay = std::string("DISPLAY=") + (display ? display : "");
    std::set<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string got;
        if (std::getline(comm, got) && got == name && EnvironmentHas(entry.path(), ourDisplay))
            pids.insert(std::stoi(pid));
    }
    return pids;
}

// Without a session bus, libdbus would start a bus daemon of its own for
// the display library, one that outlives the program. A session that ends
// the program by SIGTERM gets the same clean end as a close.
TEST(ProgramOnXAlone, EndsBySigtermWithZeroAndLeavesNoProcessBehind) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::set<int> busesBefore = ProcessesNamedOnOurDisplay("dbus-daemon");
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program;
    ASSERT_TRUE(WaitFor([&] { return screen.windowNamed("Vortane").has_value(); }, 20000)) << program.stderrText();
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(10000), 0);
    EXPECT_EQ(program.stderrText(), "");
    std::set<int> started;
    for (int pid : ProcessesNamedOnOurDisplay("dbus-daemon"))
        if (!busesBefore.count(pid)) started.insert(pid);
    EXPECT_TRUE(started.empty()) << "a dbus-daemon was started and left running";
    for (int pid : started) kill(pid, SIGTERM);
}

TEST_F(ProgramOnX, ShowsItsWindowWithTheActionBarAndClosesWithZero) {
    Shot s = screen->shot();
    SaveShot(s, "start");
    EXPECT_GT(frame.width, 200);
    EXPECT_GT(frame.height, 200);
    EXPECT_FALSE(labelIsGrey(s, *types)) << "~Types is enabled";
    EXPECT_TRUE(labelIsGrey(s, *run)) << "~Run is greyed";
    // The bar ends in its edge line where the layout says, and the client
    // below it is all white.
    EXPECT_EQ(s.count(vpm::menu::Colors::kEdge, frame.x, frame.y + (layout.barHeight - 1) * k, frame.x + frame.width,
                      frame.y + layout.barHeight * k),
              frame.width * k);
    EXPECT_EQ(clientCount(s, kWhite), frame.width * (frame.height - layout.barHeight * k)) << "an erased picture";

    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

// At the screen's scale k: text is drawn at the screen's own resolution,
// k times as tall as at scale 1 and with anti-aliased edges of its own (not
// blocks of k x k), while every point of the picture is a k x k block.
TEST_F(ProgramOnX, ShowsTextAndPointsAtTheScreensScale) {
    Shot s = screen->shot();
    const vpm::PelRect label = onScreen(types->barItem);
    auto inked = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80; };
    int inkRows = 0, unevenBlocks = 0;
    for (int y = label.y0; y < label.y1; y++) {
        bool any = false;
        for (int x = label.x0; x < label.x1; x++) any |= inked(s.at(x, y));
        inkRows += any;
    }
    for (int y = label.y0; y + k <= label.y1; y += k)
        for (int x = label.x0; x + k <= label.x1; x += k) {
            bool uneven = false;
            for (int dy = 0; dy < k; dy++)
                for (int dx = 0; dx < k; dx++) uneven |= s.at(x + dx, y + dy) != s.at(x, y);
            unevenBlocks += uneven;
        }
    // The label at scale 1, drawn by the program's own text renderer.
    vpm::Surface one(label.width() / k, label.height() / k, 0xFFFFFF);
    int oneRows = 0;
    {
        std::lock_guard lock(one.mutex());
        const vpm::PelRect item = types->barItem;
        vpm::menu::DrawItemText(one, one.bounds(), vpm::PelRect{0, 0, item.width(), item.height()}, "~Types", 0);
        for (int y = 0; y < one.height(); y++) {
            bool any = false;
            for (int x = 0; x < one.width(); x++) any |= inked(one.readRow(y)[x]);
            oneRows += any;
        }
    }
    EXPECT_GT(oneRows, 5);
    EXPECT_NEAR(inkRows, oneRows * k, k) << "text " << k << " times as tall";
    if (k > 1) {
        EXPECT_GT(unevenBlocks, 10) << "edges drawn at the screen's resolution, not enlarged";
    }

    auto dialog = openDialog(IDM_HENON, Via::Keyboard);
    ASSERT_TRUE(dialog.has_value());
    typeAndOk(*dialog, "1.4", 2);
    Shot last;
    ASSERT_TRUE(WaitFor([&] {
        Shot now = screen->shot();
        bool done = now.pels == last.pels && menuIdleWithPicture(now);
        last = std::move(now);
        return done;
    }, 20000));
    SaveShot(last, "points-at-scale-" + std::to_string(k));
    const Blocks blocks = CountBlocks(last, kDarkBlue, frame.x, frame.y + layout.barHeight * k, frame.x + frame.width,
                                      frame.y + frame.height, k);
    EXPECT_GT(blocks.whole, 50);
    EXPECT_EQ(blocks.broken, 0);
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

// The window manager learns what each window is: the main window by the
// program's class, with the smallest size that keeps its action bar and a
// client row; a dialog as a dialog of the main window, out of the task bar.
TEST_F(ProgramOnX, TellsTheWindowManagerWhatItsWindowsAre) {
    X11Desktop props;
    ASSERT_TRUE(props.ok());
    auto cls = props.wmClass(frame.id);
    ASSERT_TRUE(cls.has_value());
    EXPECT_EQ(cls->instance, VORTANE_APP_ID);
    EXPECT_EQ(cls->className, VORTANE_APP_ID);
    auto min = props.minimumSize(frame.id);
    ASSERT_TRUE(min.has_value());
    EXPECT_EQ(min->minWidth, (layout.bar.back().barItem.x1 + layout.bar.front().barItem.x0) * k);
    EXPECT_EQ(min->minHeight, (layout.barHeight + 1) * k);

    auto dialog = openDialog(IDM_HENON, Via::Keyboard);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(props.transientFor(dialog->id), frame.id);
    EXPECT_EQ(props.atomNames(dialog->id, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    const auto state = props.atomNames(dialog->id, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
    Xdotool("key Escape");
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

// Under a real window manager (Debian's openbox) the main window cannot be
// sized below that minimum.
TEST_F(ProgramOnX, AWindowManagerStopsAtTheMinimumSize) {
    if (FindInPath("openbox").empty()) GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh --test)";
    auto min = X11Desktop().minimumSize(frame.id);
    ASSERT_TRUE(min.has_value());
    ChildOptions openbox;
    openbox.argv = {"openbox", "--sm-disable"};
    openbox.inheritOutput = true;
    ChildProcess wm(openbox);
    // openbox takes the window over: it is reparented into a frame.
    ASSERT_TRUE(WaitFor([&] { return !screen->windowNamed("Vortane").has_value(); }, 10000));
    Xdotool("windowsize " + std::to_string(frame.id) + " 1 1");
    std::optional<WindowBox> now;
    WaitFor([&] { return (now = screen->windowById(frame.id)) && now->width < frame.width; }, 5000);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->width, min->minWidth);
    EXPECT_EQ(now->height, min->minHeight);
    wm.stop(5000);
    screen->focusFollowsPointer();
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

// On X11 a pulldown is a popup window of its own: in a window too short to
// hold it, it still shows whole below the window, and an item out there
// can be chosen with the mouse.
TEST_F(ProgramOnX, APulldownReachesPastAShortWindow) {
    const int shortHeight = (layout.barHeight + 10) * k;
    Xdotool("windowsize " + std::to_string(frame.id) + " " + At(frame.width, shortHeight));
    ASSERT_TRUE(WaitFor([&] {
        auto f = screen->windowById(frame.id);
        return f && f->height == shortHeight;
    }, 5000));
    frame = *screen->windowById(frame.id);
    ASSERT_LT(frame.y + frame.height, onScreen(types->pulldown).y1) << "the pulldown would not fit";
    clickAt(types->barItem);
    std::optional<WindowBox> popup;
    ASSERT_TRUE(WaitFor([&] {
        for (const WindowBox& b : screen->topLevels())
            if (b.popup) popup = b;
        return popup.has_value();
    }, 5000)) << "no popup window";
    const vpm::PelRect want = onScreen(types->pulldown);
    EXPECT_EQ(popup->x, want.x0);
    EXPECT_EQ(popup->y, want.y0);
    EXPECT_EQ(popup->width, want.width());
    EXPECT_EQ(popup->height, want.height());
    // Its last item lies below the window, drawn (text and background, not
    // the bare screen).
    const int last = layout.indexInPulldown(IDM_TYPES, IDM_KAM);
    ASSERT_GE(last, 0);
    const vpm::PelRect item = onScreen(types->items[static_cast<size_t>(last)]);
    ASSERT_GE(item.y0, frame.y + frame.height);
    Shot s;
    ASSERT_TRUE(WaitFor([&] {
        s = screen->shot();
        int dark = 0;
        for (int y = item.y0; y < item.y1; y++)
            for (int x = item.x0; x < item.x1; x++) dark += (s.at(x, y) & 0xFF) < 0x60;
        return dark > 10 && s.at(item.x1 - 3, CentreY(item)) == vpm::menu::Colors::kBackground;
    }, 5000));
    SaveShot(s, "pulldown-past-a-short-window");
    clickAt(types->items[static_cast<size_t>(last)]);
    ASSERT_TRUE(WaitFor([&] { return dialogWindow().has_value(); }, 10000)) << "the KAM dialog did not open";
    Xdotool("key Escape");
    ASSERT_TRUE(WaitFor([&] { return !dialogWindow().has_value(); }, 10000));
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

TEST_F(ProgramOnX, TypesOpensByMouseAndByAltT) {
    Shot closed = screen->shot();
    const vpm::PelRect pulldown = onScreen(types->pulldown);
    const int pulldownArea = pulldown.width() * pulldown.height();
    // Pels of the pulldown's place that differ from the closed state: where
    // it opens over the white picture, nearly all of them.
    auto pulldownPels = [&](const Shot& s) {
        int changed = 0;
        for (int y = pulldown.y0; y < pulldown.y1; y++)
            for (int x = pulldown.x0; x < pulldown.x1; x++) changed += s.at(x, y) != closed.at(x, y);
        return changed;
    };
    clickAt(types->barItem);
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) > pulldownArea / 2; }, 5000));
    SaveShot(screen->shot(), "types-by-mouse");
    // Three items, each with its text in its own place.
    Shot open = screen->shot();
    ASSERT_EQ(types->items.size(), 3u);
    for (size_t i = 0; i < types->items.size(); i++) {
        const vpm::PelRect item = onScreen(types->items[i]);
        int dark = 0;
        for (int y = item.y0; y < item.y1; y++)
            for (int x = item.x0; x < item.x1; x++) dark += (open.at(x, y) & 0xFF) < 0x60;
        EXPECT_GT(dark, 10) << "item " << i;
    }
    Xdotool("key Escape");
    pointAtMainWindow();
    Xdotool("click 1");
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) == 0; }, 5000));

    Xdotool("key alt+t");
    ASSERT_TRUE(WaitFor([&] { return pulldownPels(screen->shot()) > pulldownArea / 2; }, 5000));
    SaveShot(screen->shot(), "types-by-alt-t");
    Xdotool("key Escape Escape");
    Xdotool("key alt+F4");
    EXPECT_EQ(program->waitExit(10000), 0);
}

struct SystemCase {
    const char* name;
    USHORT item;  // under ~Types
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
        auto dialog = openDialog(c.item, via);
        ASSERT_TRUE(dialog.has_value());
        SaveShot(screen->shot(), std::string(c.name) + "-dialog");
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
        SaveShot(last, std::string(c.name) + (via == Via::Mouse ? "-mouse" : "-keyboard"));
        pointAtMainWindow();
    }
    screen->requestClose(frame.id);
    EXPECT_EQ(program->waitExit(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, EachSystem,
                         ::testing::Values(SystemCase{"duffing", IDM_DUFFING, 4, "1.2", "0.8"},
                                           SystemCase{"henon", IDM_HENON, 2, "1.39", "1.35"},
                                           SystemCase{"kam", IDM_KAM, 1, "1.3", "1.2"}),
                         [](const ::testing::TestParamInfo<SystemCase>& param) { return std::string(param.param.name); });

TEST_F(ProgramOnX, ClosingDuringADuffingRunExitsWithZero) {
    auto dialog = openDialog(IDM_DUFFING, Via::Keyboard);
    ASSERT_TRUE(dialog.has_value());
    Xdotool("mousemove " + At(dialog->x + dialog->width - 4, dialog->y + 4));
    Xdotool("key Tab Tab Tab Tab space");
    ASSERT_TRUE(WaitFor([&] { return !dialogWindow().has_value(); }, 10000));
    screen->requestClose(screen->windowNamed("Vortane").value_or(frame).id);
    EXPECT_EQ(program->waitExit(20000), 0);
}
