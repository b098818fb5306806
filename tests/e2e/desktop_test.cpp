// The program under the desktops people run: X11 window managers and
// Wayland compositors from Debian's packages, each started on a private X
// server of its own (CTest runs them side by side), at scale 1 and 2. On
// each: the main window shows the Hénon picture pel for pel where the
// desktop itself maximised it (X11), at the desktop's scale (Wayland); the
// dialog floats, has a title and takes the keys; the keyboard comes back
// to the main window once the dialog has closed; Alt+F4 ends it with 0.
//
// VORTANE_E2E_DESKTOP names the desktop (see AllDesktops()),
// VORTANE_E2E_SCALE its scale.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "box_settling.h"
#include "desktop_session.h"
#include "program_layout.h"
#include "program_process.h"
#include "res/vortane.h"
#include "test_display.h"
#include "tests/draw/orbit_model.h"
#include "tests/support/wait_for.h"
#include "x11_desktop.h"
#include "x11_screen.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Setting {
    const DesktopKind* kind = nullptr;
    int scale = 1;
};

std::optional<Setting> SettingFromEnvironment() {
    const char* name = std::getenv("VORTANE_E2E_DESKTOP");
    const char* scale = std::getenv("VORTANE_E2E_SCALE");
    if (!name || !FindDesktop(name)) return std::nullopt;
    Setting s;
    s.kind = FindDesktop(name);
    s.scale = scale ? std::max(1, std::atoi(scale)) : 1;
    return s;
}

std::string ShotName(const Setting& s, const std::string& what) {
    return std::string("desktop-") + s.kind->name + "-scale" + std::to_string(s.scale) + "-" + what;
}

// The pels of the first `count` points of the default Hénon run in a
// client of cx x cy logical pels showing the picture 1:1, y downward from
// the client's top.
std::set<std::pair<int, int>> HenonPels(int cx, int cy, size_t count) {
    const drawtest::ModelRun run = drawtest::HenonModel(1.4, 0.3);
    const drawtest::ViewMatrix m = drawtest::ExpectedMatrix(drawtest::kHenonWindow, cx, cy);
    std::set<std::pair<int, int>> pels;
    for (size_t i = 0; i < count && i < run.points.size(); i++) {
        const drawtest::WorldPoint& p = run.points[i];
        const drawtest::Pel at = drawtest::PelOf(m, p);
        if (at.x >= 0 && at.x < cx && at.y >= 0 && at.y < cy)
            pels.insert({static_cast<int>(at.x), static_cast<int>(cy - 1 - at.y)});
    }
    return pels;
}

// The k x k blocks of the client that are all dark blue, and how many
// blocks are only partly so.
std::set<std::pair<int, int>> BluePels(const Shot& s, int x0, int y0, int cx, int cy, int k, int* broken) {
    std::set<std::pair<int, int>> pels;
    *broken = 0;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            int blue = 0;
            for (int dy = 0; dy < k; dy++)
                for (int dx = 0; dx < k; dx++) blue += s.at(x0 + x * k + dx, y0 + y * k + dy) == kDarkBlue;
            if (blue == k * k) pels.insert({x, y});
            *broken += blue > 0 && blue < k * k;
        }
    return pels;
}

std::string Describe(const WindowBox& b) { return At(b.x, b.y) + ", " + At(b.width, b.height); }

// The installed 16 x 16 icon as 0xAARRGGBB.
std::vector<unsigned long> IconPels16() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = std::string(VORTANE_SOURCE_DIR) + "/data/icons/hicolor/16x16/apps/" VORTANE_APP_ID ".png";
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    std::vector<unsigned long> pels;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        pels.push_back(static_cast<unsigned long>(bytes[i + 3]) << 24 | static_cast<unsigned long>(bytes[i + 2]) << 16 |
                       static_cast<unsigned long>(bytes[i + 1]) << 8 | bytes[i]);
    return pels;
}

// The darkest pel of a menu bar label: black when enabled, grey when not.
bool LabelIsGrey(const Shot& s, const vpm::PelRect& r) {
    int darkest = 255 * 3;
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++) {
            const uint32_t p = s.at(x, y);
            darkest = std::min<int>(darkest, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        }
    return darkest > 3 * 0x50;
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = SettingFromEnvironment();
        if (!s) GTEST_SKIP() << "no desktop named: CTest runs this as e2e.desktop.NAME.scaleK";
        setting = *s;
        const TestDisplay& display = PrepareTestDisplay();
        if (!display.usable) GTEST_SKIP() << display.whyNot;
        screen = std::make_unique<X11Screen>();
        ASSERT_TRUE(screen->ok());
        session = std::make_unique<DesktopSession>(*setting.kind, setting.scale);
        if (!session->ready()) GTEST_SKIP() << setting.kind->name << " cannot run here: " << session->whyNot();
        program = std::make_unique<ProgramProcess>(session->programEnvironment());
    }

    void TearDown() override {
        if (HasFailure() && screen) {
            SaveShot(screen->shot(), ShotName(setting, "failed"));
            if (program) std::cerr << "the program's stderr:\n" << program->stderrText() << "\n";
            if (session) std::cerr << "the desktop's log:\n" << session->log() << "\n";
        }
        program.reset();
        session.reset();
    }

    // Waits until the box stops changing (the desktop has done with it);
    // a box from the shots of an output of scale k is whole logical pels
    // once it is drawn at the output's resolution.
    template <typename Get>
    std::optional<WindowBox> settled(Get get, int timeoutMs, int scale = 1) {
        BoxSettling settling(scale);
        WaitFor([&] { return settling.see(get()); }, timeoutMs);
        return settling.box();
    }

    void RunOnX11();
    void RunOnWayland();

    Setting setting;
    std::unique_ptr<X11Screen> screen;
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<ProgramProcess> program;
};

void Desktop::RunOnX11() {
    const int k = setting.scale;
    const bool wm = std::string(setting.kind->name) != "none";
    X11Desktop x;
    ASSERT_TRUE(x.ok());
    auto mainWindow = [&]() -> std::optional<WindowBox> {
        for (const WindowBox& b : x.clientsNamed("Vortane"))
            if (!x.transientFor(b.id) && !b.popup) return b;
        return std::nullopt;
    };
    std::optional<WindowBox> main;
    ASSERT_TRUE(WaitFor([&] { return (main = mainWindow()).has_value(); }, 20000))
        << "no window titled Vortane; stderr: " << program->stderrText();
    // The first paint is done once the client is white.
    ASSERT_TRUE(WaitFor([&] {
        main = mainWindow();
        return main && screen->shot().at(main->x + main->width / 2, main->y + main->height / 2) == kWhite;
    }, 20000));
    const WindowBox before = *main;

    // Maximised by the window manager itself; without one, a maximised
    // window is the whole screen.
    const Shot blank = screen->shot();
    if (wm) {
        x.requestMaximise(main->id);
    } else {
        Xdotool("windowmove " + std::to_string(main->id) + " 0 0");
        Xdotool("windowsize " + std::to_string(main->id) + " " + At(blank.width, blank.height));
    }
    main = settled([&] {
        auto m = mainWindow();
        return m && (m->width != before.width || m->height != before.height) ? m : std::nullopt;
    }, 20000);
    ASSERT_TRUE(main.has_value()) << "the window was not maximised";
    ProgramLayout layout;
    std::string error;
    ASSERT_TRUE(ComputeProgramLayout(main->width / k, &layout, &error)) << error;
    const int cx = main->width / k, cy = main->height / k - layout.barHeight;
    const int clientX = main->x, clientY = main->y + layout.barHeight * k;

    // The window manager gives the keyboard to the window clicked.
    Xdotool("mousemove " + At(main->x + main->width / 2, main->y + main->height / 2) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Xdotool("key alt+t Down Return");
    std::optional<WindowBox> dialog;
    auto dialogWindow = [&]() -> std::optional<WindowBox> {
        for (const WindowBox& b : x.clientsNamed("Vortane"))
            if (x.transientFor(b.id) == main->id) return b;
        return std::nullopt;
    };
    ASSERT_TRUE(WaitFor([&] { return (dialog = dialogWindow()).has_value(); }, 10000)) << "no dialog";
    dialog = settled(dialogWindow, 10000);
    ASSERT_TRUE(dialog.has_value());
    // The program places it over its owner, and the window manager keeps
    // that place.
    EXPECT_TRUE(dialog->x >= main->x && dialog->y >= main->y && dialog->x + dialog->width <= main->x + main->width &&
                dialog->y + dialog->height <= main->y + main->height)
        << "the dialog at " << At(dialog->x, dialog->y) << " is not over its owner at " << At(main->x, main->y);
    SaveShot(screen->shot(), ShotName(setting, "dialog"));
    // Its title is the main window's (the template has none), and it has
    // one size only, the one it has: it floats, at the size of its layout.
    EXPECT_EQ(x.netWmName(dialog->id), "Vortane");
    const X11Desktop::Hints hints = x.sizeHints(dialog->id);
    EXPECT_EQ(hints.minWidth, dialog->width);
    EXPECT_EQ(hints.minHeight, dialog->height);
    EXPECT_EQ(hints.maxWidth, dialog->width);
    EXPECT_EQ(hints.maxHeight, dialog->height);
    // The program's icon, the installed artwork at every size.
    const std::vector<unsigned long> icon = x.cardinals(main->id, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u + 16 * 16) << "no _NET_WM_ICON";
    EXPECT_EQ(icon[0], 16u);
    EXPECT_EQ(icon[1], 16u);
    EXPECT_EQ(std::vector<unsigned long>(icon.begin() + 2, icon.begin() + 2 + 256), IconPels16());
    EXPECT_EQ(icon.size(), 2u * 5 + 16 * 16 + 32 * 32 + 48 * 48 + 64 * 64 + 128 * 128);
    EXPECT_EQ(x.cardinals(dialog->id, "_NET_WM_ICON"), icon);

    // The keys reach the dialog: a selection made with them is the
    // primary selection, and Tab, Tab and Space press OK, which starts the
    // run with the values shown.
    Xdotool("key End shift+Home");
    std::optional<std::string> primary;
    EXPECT_TRUE(WaitFor([&] { return (primary = x.primarySelection()) == "1.4"; }, 5000))
        << "PRIMARY holds " << primary.value_or("nothing");
    Xdotool("key Tab Tab space");
    // Done once the run has ended (its menu is idle again) and nothing
    // changes any more.
    const PulldownPlace* types = layout.barItem(IDM_TYPES);
    ASSERT_TRUE(types);
    const vpm::PelRect label{main->x + types->barItem.x0 * k, main->y + types->barItem.y0 * k,
                             main->x + types->barItem.x1 * k, main->y + types->barItem.y1 * k};
    Shot last;
    bool dialogOpen = false, grey = false, still = false;
    int blueOnScreen = 0;
    ASSERT_TRUE(WaitFor([&] {
        Shot now = screen->shot();
        dialogOpen = dialogWindow().has_value();
        grey = LabelIsGrey(now, label);
        blueOnScreen = now.count(kDarkBlue, clientX, clientY, clientX + cx * k, clientY + cy * k);
        still = now.pels == last.pels;
        last = std::move(now);
        return !dialogOpen && !grey && blueOnScreen > 500 && still;
    }, 30000)) << "no picture: " << blueOnScreen << " dark blue pels on the screen, "
               << x.windowShot(main->id).count(kDarkBlue, 0, layout.barHeight * k, cx * k, (layout.barHeight + cy) * k)
               << " in the window itself; the dialog " << (dialogOpen ? "open" : "closed") << ", the menu "
               << (grey ? "grey" : "enabled") << ", the screen " << (still ? "still" : "changing")
               << "; the window maximised at " << Describe(*main) << ", now at "
               << (mainWindow() ? Describe(*mainWindow()) : std::string("nowhere"));
    SaveShot(last, ShotName(setting, "picture"));

    // Every point where the view transform of a picture of the maximised
    // client's size puts it, and nothing else: the picture is exactly the
    // size of the client, so the copy neither drops nor repeats a row. The
    // run's last copy follows its 951st point; the rest shows once the
    // window is painted again. Read from the window itself: a compositing
    // window manager's picture of it on the screen may lag a frame behind.
    const Shot own = x.windowShot(main->id);
    ASSERT_EQ(own.width, main->width);
    int broken = 0;
    const auto blue = BluePels(own, 0, layout.barHeight * k, cx, cy, k, &broken);
    const auto all = HenonPels(cx, cy, 1000);
    const auto want = blue.size() < all.size() ? HenonPels(cx, cy, 951) : all;
    EXPECT_EQ(broken, 0);
    std::vector<std::pair<int, int>> missing, extra;
    std::set_difference(want.begin(), want.end(), blue.begin(), blue.end(), std::back_inserter(missing));
    std::set_difference(blue.begin(), blue.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::string firstMissing;
    for (size_t i = 0; i < missing.size() && i < 8; i++)
        firstMissing += " (" + std::to_string(missing[i].first) + ", " + std::to_string(missing[i].second) + ")";
    EXPECT_TRUE(missing.empty() && extra.empty())
        << missing.size() << " of " << want.size() << " points missing, " << extra.size()
        << " elsewhere, in a client of " << cx << " x " << cy << "; missing:" << firstMissing;
    EXPECT_GT(last.count(kRed, clientX, clientY, clientX + cx * k, clientY + cy * k), 0) << "the axes";

    // The keyboard is back with the main window: Alt+T opens the pulldown
    // (a popup window on X11) without a click.
    Xdotool("key alt+t");
    EXPECT_TRUE(WaitFor([&] {
        for (const WindowBox& b : screen->topLevels())
            if (b.popup && b.y >= main->y && b.y < main->y + main->height) return true;
        return false;
    }, 5000)) << "Alt+T after the dialog opened no pulldown";
    Xdotool("key Escape Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Xdotool("key alt+F4");
    EXPECT_EQ(program->waitExit(15000), 0) << program->stderrText();
}

// The box of the long runs of pure white pels inside the output: the
// program's client while nothing else white is open. Short runs are left
// out: the compositor's pointer and the glyphs of its title bars.
std::optional<WindowBox> WhiteBox(const Shot& s, int ox, int oy, int ow, int oh) {
    constexpr int kLongRun = 64;
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    for (int y = oy; y < std::min(s.height, oy + oh); y++) {
        int run = 0;
        for (int x = ox; x < std::min(s.width, ox + ow); x++) {
            run = s.at(x, y) == kWhite ? run + 1 : 0;
            if (run >= kLongRun) {
                x0 = std::min(x0, x - run + 1), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 - x0 < 100 || y1 - y0 < 100) return std::nullopt;
    WindowBox b;
    b.x = x0, b.y = y0, b.width = x1 - x0 + 1, b.height = y1 - y0 + 1;
    return b;
}

// The box of the pels of colour rgb in `after` that were another colour in
// `before`, inside the output.
std::optional<WindowBox> NewPelsBox(const Shot& before, const Shot& after, uint32_t rgb, int ox, int oy, int ow, int oh) {
    int x0 = after.width, y0 = after.height, x1 = -1, y1 = -1;
    for (int y = oy; y < std::min(after.height, oy + oh); y++)
        for (int x = ox; x < std::min(after.width, ox + ow); x++)
            if (after.at(x, y) == rgb && before.at(x, y) != rgb)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < x0) return std::nullopt;
    WindowBox b;
    b.x = x0, b.y = y0, b.width = x1 - x0 + 1, b.height = y1 - y0 + 1;
    return b;
}

void Desktop::RunOnWayland() {
    const int k = setting.scale;
    const std::string name = setting.kind->name;
    const int ox = session->outputX, oy = session->outputY, ow = session->outputWidth, oh = session->outputHeight;
    // Out of the output, so no pointer is drawn into the shots.
    Xdotool("mousemove " + At(ox + ow + 20, oy + oh + 20));
    std::optional<WindowBox> client;
    ASSERT_TRUE(WaitFor([&] { return (client = WhiteBox(screen->shot(), ox, oy, ow, oh)).has_value(); }, 30000))
        << "no window of the program; stderr: " << program->stderrText();
    client = settled([&] { return WhiteBox(screen->shot(), ox, oy, ow, oh); }, 20000, k);
    ASSERT_TRUE(client.has_value()) << "the window never held still at the output's resolution";
    SaveShot(screen->shot(), ShotName(setting, "start"));
    // The default window is two thirds of the output in logical pels,
    // whatever the scale: k device pels each. A tiling compositor sizes it
    // itself.
    if (name != "sway") {
        const int logicalWidth = DesktopSession::kOutputWidth / k;
        EXPECT_EQ(client->width, std::max(logicalWidth * 2 / 3, 1) * k) << "the default window's width";
    }

    ProgramLayout layout;
    std::string error;
    ASSERT_TRUE(ComputeProgramLayout(client->width / k, &layout, &error)) << error;

    // The compositor gives the keyboard to the window clicked; the pointer
    // then waits in the output's corner (the X focus stays with the
    // output's window), away from what the shots look at. The compositor
    // sees the pointer move before the click.
    auto clickAt = [&](int x, int y) {
        Xdotool("mousemove " + At(x, y));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Xdotool("click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Xdotool("mousemove " + At(ox + ow - 2, oy + oh - 2));
    };
    clickAt(client->x + client->width / 2, client->y + client->height / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Maximised by the compositor itself: its own shortcut, or on weston
    // (which has none) the maximise button of the title bar libdecor draws,
    // the middle of the three at its right end. sway tiles instead, and
    // tells a window its size only once the window is mapped: its picture
    // cannot be made the tile's size.
    const bool maximise = name != "sway";
    if (name == "mutter-wayland") Xdotool("key super+Up");
    if (name == "kwin-wayland") Xdotool("key super+Page_Up");
    if (name == "weston")
        clickAt(client->x + client->width - 48 * k, client->y - layout.barHeight * k - 12 * k);
    if (maximise) {
        const WindowBox before = *client;
        client = settled([&]() -> std::optional<WindowBox> {
            auto c = WhiteBox(screen->shot(), ox, oy, ow, oh);
            return c && c->height > before.height ? c : std::nullopt;
        }, 20000, k);
        ASSERT_TRUE(client.has_value()) << "the compositor did not maximise the window";
        SaveShot(screen->shot(), ShotName(setting, "maximised"));
    }
    // The menu bar's ~Types label, grey while a run draws.
    const PulldownPlace* types = layout.barItem(IDM_TYPES);
    ASSERT_TRUE(types);
    const int barTop = client->y - layout.barHeight * k;
    const vpm::PelRect label{client->x + types->barItem.x0 * k, barTop + types->barItem.y0 * k,
                             client->x + types->barItem.x1 * k, barTop + types->barItem.y1 * k};
    // The dialog's own grey face, not a tile: the main window keeps its
    // size and the dialog is far smaller than the output.
    constexpr uint32_t kFace = 0xCCCCCC;
    auto faceCount = [&](const Shot& s) { return s.count(kFace, ox, oy, ox + ow, oy + oh); };
    const Shot beforeDialog = screen->shot();
    const int faceBefore = faceCount(beforeDialog);
    auto dialogShown = [&] { return faceCount(screen->shot()) > faceBefore + 2000 * k * k; };
    // Where the compositor puts the dialog: mutter, kwin and sway place it
    // as their dialog of its owner, centred across the owner and below its
    // menu bar (mutter put the program's dialogs in the output's first free
    // corner, over the menu bar, while they were windows of the normal
    // type there). weston puts every new window where it chooses.
    auto expectOverOwner = [&](const Shot& shot) {
        if (name == "weston") return;
        const std::optional<WindowBox> placed = NewPelsBox(beforeDialog, shot, kFace, ox, oy, ow, oh);
        ASSERT_TRUE(placed.has_value());
        const std::string where = "the dialog at " + At(placed->x, placed->y) + ", " + At(placed->width, placed->height) +
                                  ", its owner's client at " + At(client->x, client->y) + ", " +
                                  At(client->width, client->height);
        EXPECT_NEAR(placed->x + placed->width / 2.0, client->x + client->width / 2.0, 2.0 * k) << where;
        EXPECT_TRUE(placed->y >= client->y && placed->y + placed->height <= client->y + client->height) << where;
    };
    // A few pels of that grey are the desktop's own and come and go: the
    // digits of weston's clock, whose minute may turn while a slow run
    // draws. The dialog has thousands.
    const int faceStray = 100 * k * k;
    Xdotool("key alt+t Down Return");
    ASSERT_TRUE(WaitFor(dialogShown, 10000)) << "no dialog; stderr: " << program->stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expectOverOwner(screen->shot());
    // Again: the dialog's window is now the first one's, shown anew.
    Xdotool("key Escape");
    ASSERT_TRUE(WaitFor([&] { return !dialogShown(); }, 10000)) << "Esc did not close the dialog";
    Xdotool("key alt+t Down Return");
    ASSERT_TRUE(WaitFor(dialogShown, 10000)) << "no dialog the second time; stderr: " << program->stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Shot withDialog = screen->shot();
    SaveShot(withDialog, ShotName(setting, "dialog"));
    {
        SCOPED_TRACE("shown again");
        expectOverOwner(withDialog);
    }
    EXPECT_LT(faceCount(withDialog) - faceBefore, ow * oh / 4) << "the dialog is a tile, not floating";
    // A tiling compositor that tiled the dialog would have squeezed the
    // main window: its client's bottom row, below the dialog, keeps its
    // width.
    if (!maximise) {
        int bottomRow = 0;
        for (int x = client->x; x < client->x + client->width; x++)
            bottomRow += withDialog.at(x, client->y + client->height - 2) == kWhite;
        EXPECT_EQ(bottomRow, client->width) << "the dialog squeezed the main window";
    }
    if (name == "sway") {
        // sway's own account: the dialog floats, named like its owner.
        const std::string tree = session->swayTree();
        const size_t floating = tree.find("\"type\": \"floating_con\"");
        EXPECT_NE(floating, std::string::npos) << "no floating window:\n" << tree;
        EXPECT_NE(tree.find("\"name\": \"Vortane\"", floating), std::string::npos)
            << "the floating window has no title";
    }

    // The keys reach the dialog: Tab, Tab and Space press OK.
    Xdotool("key Tab Tab space");
    Shot last;
    ASSERT_TRUE(WaitFor([&] {
        Shot now = screen->shot();
        std::optional<WindowBox> c = WhiteBox(now, ox, oy, ow, oh);
        auto inClient = [&](uint32_t rgb) { return now.count(rgb, c->x, c->y, c->x + c->width, c->y + c->height); };
        bool done = faceCount(now) <= faceBefore + faceStray && c && inClient(kRed) > 100 &&
                    inClient(kDarkBlue) > 50 && !LabelIsGrey(now, label) && now.pels == last.pels;
        last = std::move(now);
        return done;
    }, 30000)) << "no picture; stderr: " << program->stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    last = screen->shot();
    SaveShot(last, ShotName(setting, "picture"));
    client = WhiteBox(last, ox, oy, ow, oh);
    ASSERT_TRUE(client.has_value());
    if (maximise) {
        // As on X11: the picture is the maximised client's size, so every
        // point is where the view transform of that size puts it.
        const int cx = client->width / k, cy = client->height / k;
        int brokenBlocks = 0;
        const auto blue = BluePels(last, client->x, client->y, cx, cy, k, &brokenBlocks);
        const auto all = HenonPels(cx, cy, 1000);
        const auto want = blue.size() < all.size() ? HenonPels(cx, cy, 951) : all;
        std::vector<std::pair<int, int>> missing, extra;
        std::set_difference(want.begin(), want.end(), blue.begin(), blue.end(), std::back_inserter(missing));
        std::set_difference(blue.begin(), blue.end(), want.begin(), want.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << missing.size() << " of " << want.size() << " points missing, " << extra.size()
            << " elsewhere, in a client of " << cx << " x " << cy;
    }
    // Every point a k x k block of device pels, the blocks laid from the
    // client's corner.
    const Blocks blocks =
        CountBlocks(last, kDarkBlue, client->x, client->y, client->x + client->width, client->y + client->height, k);
    EXPECT_GT(blocks.whole, 50);
    EXPECT_EQ(blocks.broken, 0);

    // The keyboard is back with the main window without a click: Alt+T
    // opens the pulldown over the picture's top left.
    const int bar = client->y;
    auto pulldownOpen = [&](const Shot& s) {
        int changed = 0;
        for (int y = bar; y < bar + 40 * k; y++)
            for (int x = client->x; x < client->x + 100 * k; x++) changed += s.at(x, y) != last.at(x, y);
        return changed > 500 * k * k;
    };
    Xdotool("key alt+t");
    EXPECT_TRUE(WaitFor([&] { return pulldownOpen(screen->shot()); }, 5000)) << "Alt+T after the dialog did nothing";
    SaveShot(screen->shot(), ShotName(setting, "keys-back"));
    Xdotool("key Escape Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Xdotool("key alt+F4");
    EXPECT_EQ(program->waitExit(15000), 0) << program->stderrText();
}

TEST_F(Desktop, MaximisedPictureDialogAndKeyboard) {
    if (setting.kind->wayland)
        RunOnWayland();
    else
        RunOnX11();
}

}  // namespace
