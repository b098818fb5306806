// The SDL2 display: host windows on X11 or Wayland, presented from the
// window surface, input translated to the driver's events. Its threads,
// locks and order of events: sdl_display.h.
#include "platform/drivers/display/sdl_display.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/base/free_memory.h"
#include "platform/base/resource_failure.h"
#include "platform/drivers/display/desktop_scale.h"
#include "platform/drivers/display/host_windows.h"
#include "platform/drivers/display/display_connection.h"
#include "platform/drivers/display/null_display.h"
#include "platform/drivers/display/quit_signals.h"
#include "platform/drivers/display/sdl_clipboard.h"
#include "platform/drivers/display/sdl_events.h"
#include "platform/drivers/display/sdl_presenter.h"
#include "platform/drivers/display/session_bus.h"
#include "platform/drivers/display/video_choice.h"
#include "platform/drivers/display/video_start.h"
#include "platform/drivers/display/wake_channel.h"
#include "platform/drivers/display/wayland_dialog_type.h"
#include "platform/drivers/display/x11_error_filter.h"
#include "platform/drivers/display/x11_frame_probe.h"
#include "platform/drivers/display/x11_visual_choice.h"
#include "platform/drivers/display/x11_window_icon.h"
#include "platform/drivers/display/x11_window_roles.h"

namespace vpm::display {

namespace {

// On Wayland SDL makes key repeats itself, when it pumps; while a key is
// held the main thread looks again this often instead of sleeping.
constexpr int kKeyRepeatPollMs = 10;

class SdlDisplay final : public DisplayDriver {
public:
    void prepareEnvironment() override {
        if (environmentPrepared_) return;
        environmentPrepared_ = true;
        KeepSessionBusFromAutolaunching();
        // The class (X11) and application id (Wayland) by which desktops
        // match our windows to the desktop file, its icon and name.
        setenv("SDL_VIDEO_X11_WMCLASS", VPM_APPLICATION_ID, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", VPM_APPLICATION_ID, 0);
    }

    using DisplayDriver::open;
    bool open(std::string* error, const std::function<void()>& libraryStarted) override {
        if (c_.opened) return true;
        WakeChannel::MakeOrExit();
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        std::vector<std::string> candidates = VideoDriverCandidates(wayland, x11);
        std::string lastError;
        prepareEnvironment();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // A window drawing dots has no business keeping the screen awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Closing is the window manager's decision, window by window.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        for (const std::string& name : candidates) {
            if (startVideo(name, libraryStarted, &lastError)) break;
        }
        if (!c_.opened) {
            *error = NoDisplayMessage(wayland, x11, lastError);
            return false;
        }
        // Pushed by SDL's own threads; nothing here wants them.
        SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
        SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
        CatchQuitSignals();
        SDL_StartTextInput();
        return true;
    }

    // Runs once, on the main thread, from the window manager's shutdown;
    // never from a destructor (the driver is never destroyed).
    void close() override {
        if (!c_.opened) return;
        for (SDL_Window* w : c_.windows.toDestroyAtClose()) destroyWindow(w);
        if (c_.x11) x11::RemoveErrorFilter();
        // What SDL does with the spares at its end is its own affair.
        c_ = Connection();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int scale() override { return c_.scale; }

    // SDL gives the display's bounds in the units of window places and
    // sizes: device pels on X11, logical ones on Wayland.
    void screenSize(int* width, int* height) override {
        SDL_Rect r{0, 0, 1024 * c_.geometryScale, 768 * c_.geometryScale};
        SDL_GetDisplayBounds(0, &r);
        *width = r.w / c_.geometryScale;
        *height = r.h / c_.geometryScale;
    }

    PelRect usableArea() override {
        const PelRect r = usableInSdlUnits();
        const int k = c_.geometryScale;
        return PelRect{r.x0 / k, r.y0 / k, r.x1 / k, r.y1 / k};
    }

    // SDL 2.26 makes X11 popup menus override-redirect windows of their
    // own; on Wayland its popups need a pointer grab our pulldowns do not
    // have, so they stay overlays there.
    bool popupsSupported() override { return c_.x11; }

    // Those of a maximised window where the window manager told them
    // before our first window; else what a shown window learned.
    Insets decorations() override {
        const int k = c_.geometryScale;
        if (c_.x11 && c_.desktop.windowManager)
            return x11::LogicalFrame(usableInSdlUnits(), usableArea(), c_.desktop.maximisedFrame, k);
        if (!c_.x11 && c_.waylandMaximised.known) {
            // What a maximised window leaves for the content, as the
            // compositor and libdecor told it; where it lies is the
            // compositor's affair.
            const PelRect usable = usableArea();
            return Insets{0, std::max(usable.height() - c_.waylandMaximised.height, 0),
                          std::max(usable.width() - c_.waylandMaximised.width, 0), 0};
        }
        return Insets{c_.insets.left / k, c_.insets.top / k, c_.insets.right / k, c_.insets.bottom / k};
    }

    HostId createHost(const HostSpec& spec) override {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        flags |= spec.decorated ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
        if (!spec.taskList) flags |= SDL_WINDOW_SKIP_TASKBAR;
        if (spec.popup) flags |= SDL_WINDOW_POPUP_MENU;
        int x = spec.x, y = spec.y, w = spec.width, h = spec.height;
        if (spec.shellPosition) {
            PelRect r = DefaultShellRect(usableArea());
            x = SDL_WINDOWPOS_UNDEFINED;
            y = SDL_WINDOWPOS_UNDEFINED;
            w = r.width();
            h = r.height();
        }
        w = std::max(w, 1) * c_.geometryScale;
        h = std::max(h, 1) * c_.geometryScale;
        if (!spec.shellPosition) {
            x *= c_.geometryScale;
            y *= c_.geometryScale;
        }
        // Pels at the output's resolution where the compositor scales.
        if (c_.pixelTextures) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Window* win = takeSpare(flags);
        if (win) {
            SDL_SetWindowTitle(win, spec.titleUtf8.c_str());
            if (c_.windows.fixedSize(win) || spec.fixedSize)
                fixSize(win, w, h);
            else
                SDL_SetWindowSize(win, w, h);
            SDL_SetWindowPosition(win, x, y);
        } else {
            win = SDL_CreateWindow(spec.titleUtf8.c_str(), x, y, w, h, flags);
            if (win && spec.fixedSize) fixSize(win, w, h);
        }
        // Nothing would show, and a modal loop would wait for it for ever.
        if (!win) ExitForMissingResource("a window", SDL_GetError());
        c_.display.learn(win);
        const HostId id = nextId_++;
        c_.windows.add(id, win, spec.fixedSize);
        if (spec.transientFor) {
            if (SDL_Window* owner = find(spec.transientFor)) {
                SDL_SetWindowModalFor(win, owner);
                if (!spec.popup) c_.windows.setOwner(win, owner);
            }
            if (c_.x11 && !spec.popup) x11::TypeAsDialog(win);
        }
        if (c_.x11 && !spec.popup) x11::GiveProgramIcon(win);
        if (spec.decorated) learnInsets(win);
        return id;
    }

    void destroyHost(HostId host) override {
        SDL_Window* w = c_.windows.remove(host);
        if (!w) return;
        if (c_.reuseWindows) {
            hide(w);
            c_.windows.keepSpare(w);
        } else if (c_.x11) {
            // Keys the server sent to the window before it went (typed
            // ahead of a dialog's OK, say) are still in Xlib's queue, and
            // SDL drops events of a window it no longer knows; the window
            // lives, hidden, until the next pump has turned them into
            // events, which then go to the keyboard focus.
            hide(w);
            c_.windows.letGoLater(w);
        } else {
            destroyWindow(w);
        }
    }

    void showHost(HostId host, bool show) override {
        SDL_Window* w = find(host);
        if (!w) return;
        if (show && (SDL_GetWindowFlags(w) & SDL_WINDOW_POPUP_MENU)) {
            // A popup must not take the keyboard from the menu.
            if (!c_.x11 || !x11::MapWithoutFocus(w)) SDL_ShowWindow(w);
        } else if (show) {
            // A parked window is still mapped: it only takes its size back.
            if (auto before = c_.windows.unpark(w)) fixSize(w, before->width, before->height);
            SDL_ShowWindow(w);
            // SDL 2.26 on Wayland makes a window's toplevel anew each time
            // it is shown, and what it was told before is lost: a dialog
            // named its parent again here is kept above it and floated by
            // tiling compositors. Where it goes is the compositor's; mutter
            // also needs its dialog type, before the first frame.
            if (SDL_Window* owner = c_.windows.ownerOf(w); !c_.x11 && owner) {
                SDL_SetWindowModalFor(w, owner);
                c_.dialogTypes.shownAsDialog(w);
            }
            SDL_RaiseWindow(w);
            if (SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE) learnInsets(w);
        } else {
            hide(w);
        }
    }

    void setHostTitle(HostId host, const std::string& utf8) override {
        if (SDL_Window* w = find(host)) SDL_SetWindowTitle(w, utf8.c_str());
    }

    void setHostRect(HostId host, int x, int y, int width, int height) override {
        SDL_Window* w = find(host);
        if (!w) return;
        SDL_SetWindowPosition(w, x * c_.geometryScale, y * c_.geometryScale);
        const int cw = std::max(width, 1) * c_.geometryScale, ch = std::max(height, 1) * c_.geometryScale;
        if (c_.windows.fixedSize(w))
            fixSize(w, cw, ch);
        else
            SDL_SetWindowSize(w, cw, ch);
    }

    void setHostMinimumSize(HostId host, int width, int height) override {
        if (SDL_Window* w = find(host))
            SDL_SetWindowMinimumSize(w, std::max(width, 1) * c_.geometryScale, std::max(height, 1) * c_.geometryScale);
    }

    bool hostRect(HostId host, PelRect* rect) override {
        SDL_Window* w = find(host);
        if (!w) return false;
        int x, y, cw, ch;
        if (!c_.x11 || !x11::ScreenPosition(w, &x, &y)) SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cw, &ch);
        x /= c_.geometryScale;
        y /= c_.geometryScale;
        *rect = PelRect{x, y, x + cw / c_.geometryScale, y + ch / c_.geometryScale};
        return true;
    }

    void minimizeHost(HostId host) override {
        if (SDL_Window* w = find(host)) SDL_MinimizeWindow(w);
    }
    void restoreHost(HostId host) override {
        if (SDL_Window* w = find(host)) SDL_RestoreWindow(w);
    }
    void raiseHost(HostId host) override {
        SDL_Window* w = find(host);
        if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return;
        SDL_RaiseWindow(w);
        // Without a window manager (or with one that ignores the request)
        // the keyboard would stay with a window that is gone; X11 takes
        // the focus directly, other drivers refuse and the raise stands.
        SDL_SetWindowInputFocus(w);
    }

    void present(HostId host, const Frame& frame, const PelRect& dirty) override {
        if (SdlPresenter* p = presenterOf(host)) p->copy(frame, dirty);
    }

    void showPresented(HostId host, const PelRect&) override {
        if (SdlPresenter* p = presenterOf(host)) p->show();
        // Once the first picture is up, what the start freed (fontconfig's
        // configuration, the display's set-up) goes back to the system.
        if (!startFreed_) {
            startFreed_ = true;
            ReturnFreeHeap();
        }
    }

    bool poll(Event* event) override {
        for (;;) {
            if (!c_.pending.empty()) {
                *event = c_.pending.front();
                c_.pending.pop_front();
                return true;
            }
            SDL_Event e;
            const bool got = SDL_PollEvent(&e);
            c_.display.exitIfLost();
            if (!got) {
                // That poll pumped everything the server had sent.
                destroyGoingWindows();
                return false;
            }
            take(e);
        }
    }

    void wait(int timeoutMs) override {
        if (!c_.pending.empty() || !c_.opened) return;
        // SDL's own wait is never used: see display_connection.h.
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        const WakeChannel& wake = WakeChannel::Process();
        const bool sleeping = !c_.display.known() || c_.display.prepareToSleep();
        if (sleeping) {
            pollfd fds[2] = {{wake.fd(), POLLIN, 0}, {c_.display.known() ? c_.display.fd() : -1, POLLIN, 0}};
            int timeout = timeoutMs;
            if (c_.display.isWayland() && !c_.heldKeys.empty() && (timeout < 0 || timeout > kKeyRepeatPollMs))
                timeout = kKeyRepeatPollMs;
            const int n = ::poll(fds, 2, timeout);
            if (c_.display.known()) c_.display.finishSleep(n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)));
        }
        if (wake.drain()) {
            Event w;
            w.type = EventType::Wake;
            c_.pending.push_back(w);
        }
        if (TakeQuitRequest()) {
            Event q;
            q.type = EventType::Quit;
            c_.pending.push_back(q);
        }
    }

    void wake() override { WakeChannel::Process().raise(); }

    void setClipboardText(const std::string& utf8) override { c_.clipboard.set(c_.display, utf8); }

    std::string clipboardText(size_t maxBytes) override { return c_.clipboard.text(c_.display, maxBytes); }

    void setPrimarySelectionText(const std::string& utf8) override { c_.primary.set(c_.display, utf8); }

    std::string primarySelectionText(size_t maxBytes) override { return c_.primary.text(c_.display, maxBytes); }

private:
    bool startVideo(const std::string& name, const std::function<void()>& libraryStarted, std::string* lastError) {
        if (StartVideoSubsystem(name, lastError)) {
            const char* got = SDL_GetCurrentVideoDriver();
            if (!got || name != got) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                *lastError = "the video driver \"" + name + "\" did not start";
                return false;
            }
            if (libraryStarted) libraryStarted();
            // X11 can take our pels as they are (shared-memory images).
            // Behind a GL renderer instead, SDL would recreate each window
            // for GL and start a software GL with dozens of threads and
            // much memory. Wayland has no such path, so it keeps SDL's
            // default.
            if (name == "x11") {
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                std::string noVisual;
                if (!x11::UseADrawableVisual(&noVisual)) ExitForMissingResource("a window", noVisual);
                x11::InstallErrorFilter();
                c_.x11 = true;
                // X11 windows have one kind of pel: a scaled desktop gets
                // windows scale times as large, drawn at that resolution.
                c_.desktop = x11::ProbeDesktop();
                c_.scale = DesktopScale(std::getenv("GDK_SCALE"), c_.desktop.xftDpi.c_str());
                c_.geometryScale = c_.scale;
            } else {
                // Wayland places and sizes windows in logical pels; the
                // output's scale says how many pixels each one has.
                const char* gdk = std::getenv("GDK_SCALE");
                const WaylandDesktop wayland = ProbeWaylandDesktop();
                c_.scale = gdk && *gdk ? DesktopScale(gdk, nullptr) : wayland.scale;
                c_.parkDialogs = !wayland.activation;
                c_.waylandMaximised = wayland.maximised;
                c_.geometryScale = 1;
                c_.pixelTextures = c_.scale > 1;
            }
            // SDL 2.26 on Wayland never releases the decoration frame of a
            // window it destroys; the compositor's next configure of that
            // frame (when the focus moves) then reaches freed memory. Hosts
            // there are hidden and kept for the next window of their kind.
            c_.reuseWindows = name == "wayland";
            c_.opened = true;
            return true;
        }
        return false;
    }

    // The work area where the window manager names it, else SDL's.
    PelRect usableInSdlUnits() {
        if (c_.x11 && c_.desktop.workAreaKnown) return c_.desktop.workArea;
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
            return PelRect{r.x, r.y, r.x + r.w, r.y + r.h};
        int w, h;
        screenSize(&w, &h);
        return PelRect{0, 0, w * c_.geometryScale, h * c_.geometryScale};
    }

    // A compositor without xdg-activation gives the keyboard to nobody when
    // the window that has it is unmapped (weston gives it on only when a
    // surface is destroyed, which SDL 2.26 cannot do safely, see
    // Connection::reuseWindows), and a window cannot ask for it. So a dialog that has
    // the keyboard stays mapped when it closes, shrunk to one pel at its
    // corner: the keys still come to us through it, and they go to the
    // window the program has focused whichever surface brought them. The
    // next dialog takes it over. False when the dialog is not one to park.
    bool park(SDL_Window* w) {
        if (!c_.windows.ownerOf(w) || SDL_GetKeyboardFocus() != w) return false;
        auto presenter = c_.presenters.find(w);
        if (presenter == c_.presenters.end() || !presenter->second) return false;
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        c_.windows.park(w, {width, height});
        fixSize(w, 1, 1);
        const std::vector<uint32_t> pels(static_cast<size_t>(c_.scale) * c_.scale, 0x00FFFFFFu);
        Frame frame;
        frame.pels = pels.data();
        frame.pitch = static_cast<size_t>(c_.scale);
        frame.width = frame.height = c_.scale;
        presenter->second->copy(frame, frame.bounds());
        presenter->second->show();
        return true;
    }

    // The one size a fixed-size window may have. SDL clamps a new size to
    // the old limits, so they open up first.
    static void fixSize(SDL_Window* w, int width, int height) {
        SDL_SetWindowMinimumSize(w, 1, 1);
        SDL_SetWindowMaximumSize(w, width, height);
        SDL_SetWindowSize(w, width, height);
        SDL_SetWindowMinimumSize(w, width, height);
    }

    SDL_Window* find(HostId host) { return c_.windows.find(host); }

    // On X11 the keyboard first goes to the window's owner, in the same
    // stream of requests: once the server has unmapped a focused window it
    // drops the keys typed until someone sets the focus again.
    void hide(SDL_Window* w) {
        SDL_Window* owner = c_.windows.ownerOf(w);
        if (c_.x11 && owner && SDL_GetKeyboardFocus() == w && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN))
            SDL_SetWindowInputFocus(owner);
        if (c_.parkDialogs && (c_.windows.parked(w) || park(w))) return;
        SDL_HideWindow(w);
    }

    void destroyWindow(SDL_Window* w) {
        c_.presenters.erase(w);
        c_.windows.forget(w);
        c_.dialogTypes.forget(w);
        // Requests for it may still be on their way over another
        // connection; their errors must not end the program.
        if (c_.x11) x11::WindowGoing(DisplayConnection::X11WindowOf(w));
        SDL_DestroyWindow(w);
    }

    void destroyGoingWindows() {
        for (SDL_Window* w : c_.windows.takeGoing()) destroyWindow(w);
    }

    SdlPresenter* presenterOf(HostId host) {
        SDL_Window* w = find(host);
        if (!w) return nullptr;
        std::unique_ptr<SdlPresenter>& p = c_.presenters[w];
        if (!p) p = c_.pixelTextures ? MakeTexturePresenter(w) : MakeSurfacePresenter(w);
        return p.get();
    }

    // A kept window created with the same flags, or null.
    SDL_Window* takeSpare(Uint32 flags) {
        const Uint32 kind = SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        return c_.windows.takeSpare([&](SDL_Window* w) { return (SDL_GetWindowFlags(w) & kind) == (flags & kind); });
    }

    HostId hostOfWindowId(Uint32 windowId) { return c_.windows.idOf(SDL_GetWindowFromID(windowId)); }

    void learnInsets(SDL_Window* w) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right))
            c_.insets = Insets{left, top, right, bottom};
    }

    void take(const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) c_.heldKeys.insert(e.key.keysym.scancode);
        if (e.type == SDL_KEYUP) c_.heldKeys.erase(e.key.keysym.scancode);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) c_.heldKeys.clear();
        c_.translator.translate(e, [this](Uint32 id) { return hostOfWindowId(id); }, c_.geometryScale, &c_.pending);
        // SDL 2.26 on Wayland may put a window's first frame up before the
        // compositor has configured the window, which then drops it, and
        // no expose follows. Once the compositor has placed the window or
        // handed it the focus it shows what is put up: present it again.
        if (c_.display.isWayland() && e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_TAKE_FOCUS)) {
            if (HostId host = hostOfWindowId(e.window.windowID)) {
                Event again;
                again.type = EventType::Exposed;
                again.host = host;
                c_.pending.push_back(again);
            }
        }
    }

    // Everything that belongs to one connection to the display, made anew
    // by close() in one step (host ids go on counting: a stale id of an
    // earlier connection names no window of the next).
    struct Connection {
        bool opened = false;
        bool x11 = false;
        int scale = 1;          // device pels per logical pel
        int geometryScale = 1;  // SDL's window places and sizes per logical pel
        bool pixelTextures = false;  // present through textures of the pixel size
        bool reuseWindows = false;   // hosts that go are kept as spares (Wayland)
        bool parkDialogs = false;    // see park()
        MaximisedContent waylandMaximised;  // learned before the first window
        x11::DesktopFacts desktop;          // learned before the first window (X11)
        Insets insets;                      // a decorated window's, as last learned
        DisplayConnection display;
        SdlClipboard clipboard{SdlClipboard::Selection::Clipboard};
        SdlClipboard primary{SdlClipboard::Selection::Primary};
        HostWindows<SDL_Window*> windows;
        WaylandDialogTypes dialogTypes;  // mutter's dialog type (Wayland)
        // How each window's pels reach SDL, made at its first present; kept
        // with the window (a Wayland window kept for reuse keeps its own).
        std::map<SDL_Window*, std::unique_ptr<SdlPresenter>> presenters;
        SdlEventTranslator translator;
        std::deque<Event> pending;
        std::set<int> heldKeys;
    };

    bool environmentPrepared_ = false;
    bool startFreed_ = false;
    HostId nextId_ = 1;
    Connection c_;
};

}  // namespace

DisplayDriver& TheSdlDisplay() {
    // Never destroyed: the process may end from any thread (a lost display
    // connection ends it inside Xlib), and no destructor may then tear SDL
    // down under the main thread's feet.
    static SdlDisplay* driver = new SdlDisplay;
    return *driver;
}

}  // namespace vpm::display
