// The SDL2 display: host windows on X11 or Wayland, presented from the
// window surface, input translated to the driver's events. Only the main
// thread calls SDL. It sleeps in poll() on the display connection and on
// the process's wake channel, which other threads (and signal handlers)
// raise without touching SDL or the display.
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

#include "platform/drivers/display/desktop_scale.h"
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
#include "platform/drivers/display/x11_window_roles.h"
#include "platform/drivers/display/x11_error_filter.h"
#include "platform/drivers/display/x11_frame_probe.h"
#include "platform/drivers/display/x11_window_icon.h"
#include "platform/drivers/display/x11_visual_choice.h"
#include "platform/drivers/resource_failure.h"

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

    bool open(std::string* error) override {
        if (opened_) return true;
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
            if (startVideo(name, &lastError)) break;
        }
        if (!opened_) {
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
        if (!opened_) return;
        opened_ = false;
        for (auto& [id, w] : windows_) destroyWindow(w);
        windows_.clear();
        destroyGoingWindows();
        // What SDL does with these at its end is its own affair.
        spare_.clear();
        presenters_.clear();
        ownerOf_.clear();
        dialogTypes_ = WaylandDialogTypes();
        fixed_.clear();
        parked_.clear();
        reuseWindows_ = false;
        parkDialogs_ = false;
        waylandMaximised_ = MaximisedContent();
        pending_.clear();
        translator_ = SdlEventTranslator();
        heldKeys_.clear();
        if (x11_) x11::RemoveErrorFilter();
        x11_ = false;
        desktop_ = x11::DesktopFacts();
        scale_ = 1;
        geometryScale_ = 1;
        pixelTextures_ = false;
        connection_ = DisplayConnection();
        clipboard_ = SdlClipboard(SdlClipboard::Selection::Clipboard);
        primary_ = SdlClipboard(SdlClipboard::Selection::Primary);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int scale() override { return scale_; }

    // SDL gives the display's bounds in the units of window places and
    // sizes: device pels on X11, logical ones on Wayland.
    void screenSize(int* width, int* height) override {
        SDL_Rect r{0, 0, 1024 * geometryScale_, 768 * geometryScale_};
        SDL_GetDisplayBounds(0, &r);
        *width = r.w / geometryScale_;
        *height = r.h / geometryScale_;
    }

    PelRect usableArea() override {
        const PelRect r = usableInSdlUnits();
        const int k = geometryScale_;
        return PelRect{r.x0 / k, r.y0 / k, r.x1 / k, r.y1 / k};
    }

    // SDL 2.26 makes X11 popup menus override-redirect windows of their
    // own; on Wayland its popups need a pointer grab our pulldowns do not
    // have, so they stay overlays there.
    bool popupsSupported() override { return x11_; }

    // Those of a maximised window where the window manager told them
    // before our first window; else what a shown window learned.
    Insets decorations() override {
        const int k = geometryScale_;
        if (x11_ && desktop_.windowManager)
            return x11::LogicalFrame(usableInSdlUnits(), usableArea(), desktop_.maximisedFrame, k);
        if (!x11_ && waylandMaximised_.known) {
            // What a maximised window leaves for the content, as the
            // compositor and libdecor told it; where it lies is the
            // compositor's affair.
            const PelRect usable = usableArea();
            return Insets{0, std::max(usable.height() - waylandMaximised_.height, 0),
                          std::max(usable.width() - waylandMaximised_.width, 0), 0};
        }
        return Insets{insets_.left / k, insets_.top / k, insets_.right / k, insets_.bottom / k};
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
        w = std::max(w, 1) * geometryScale_;
        h = std::max(h, 1) * geometryScale_;
        if (!spec.shellPosition) {
            x *= geometryScale_;
            y *= geometryScale_;
        }
        // Pels at the output's resolution where the compositor scales.
        if (pixelTextures_) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Window* win = takeSpare(flags);
        if (win) {
            parked_.erase(win);
            SDL_SetWindowTitle(win, spec.titleUtf8.c_str());
            if (fixed_.count(win) || spec.fixedSize)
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
        if (spec.fixedSize)
            fixed_.insert(win);
        else
            fixed_.erase(win);
        connection_.learn(win);
        ownerOf_.erase(win);  // a kept window's old owner
        HostId id = nextId_++;
        windows_[id] = win;
        if (spec.transientFor) {
            auto it = windows_.find(spec.transientFor);
            if (it != windows_.end()) {
                SDL_SetWindowModalFor(win, it->second);
                if (!spec.popup) ownerOf_[win] = it->second;
            }
            if (x11_ && !spec.popup) x11::TypeAsDialog(win);
        }
        if (x11_ && !spec.popup) x11::GiveProgramIcon(win);
        if (spec.decorated) learnInsets(win);
        return id;
    }

    void destroyHost(HostId host) override {
        auto it = windows_.find(host);
        if (it == windows_.end()) return;
        if (reuseWindows_) {
            hide(it->second);
            spare_.push_back(it->second);
        } else if (x11_) {
            // Keys the server sent to the window before it went (typed
            // ahead of a dialog's OK, say) are still in Xlib's queue, and
            // SDL drops events of a window it no longer knows; the window
            // lives, hidden, until the next pump has turned them into
            // events, which then go to the keyboard focus.
            hide(it->second);
            going_.push_back(it->second);
        } else {
            destroyWindow(it->second);
        }
        windows_.erase(it);
    }

    void showHost(HostId host, bool show) override {
        SDL_Window* w = find(host);
        if (!w) return;
        if (show && (SDL_GetWindowFlags(w) & SDL_WINDOW_POPUP_MENU)) {
            // A popup must not take the keyboard from the menu.
            if (!x11_ || !x11::MapWithoutFocus(w)) SDL_ShowWindow(w);
        } else if (show) {
            // A parked window is still mapped: it only takes its size back.
            if (auto parked = parked_.find(w); parked != parked_.end()) {
                fixSize(w, parked->second.first, parked->second.second);
                parked_.erase(parked);
            }
            SDL_ShowWindow(w);
            // SDL 2.26 on Wayland makes a window's toplevel anew each time
            // it is shown, and what it was told before is lost: a dialog
            // named its parent again here is kept above it and floated by
            // tiling compositors. Where it goes is the compositor's; mutter
            // also needs its dialog type, before the first frame.
            if (auto owner = ownerOf_.find(w); !x11_ && owner != ownerOf_.end()) {
                SDL_SetWindowModalFor(w, owner->second);
                dialogTypes_.shownAsDialog(w);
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
        SDL_SetWindowPosition(w, x * geometryScale_, y * geometryScale_);
        const int cw = std::max(width, 1) * geometryScale_, ch = std::max(height, 1) * geometryScale_;
        if (fixed_.count(w))
            fixSize(w, cw, ch);
        else
            SDL_SetWindowSize(w, cw, ch);
    }

    void setHostMinimumSize(HostId host, int width, int height) override {
        if (SDL_Window* w = find(host))
            SDL_SetWindowMinimumSize(w, std::max(width, 1) * geometryScale_, std::max(height, 1) * geometryScale_);
    }

    bool hostRect(HostId host, PelRect* rect) override {
        SDL_Window* w = find(host);
        if (!w) return false;
        int x, y, cw, ch;
        if (!x11_ || !x11::ScreenPosition(w, &x, &y)) SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cw, &ch);
        x /= geometryScale_;
        y /= geometryScale_;
        *rect = PelRect{x, y, x + cw / geometryScale_, y + ch / geometryScale_};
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
    }

    bool poll(Event* event) override {
        for (;;) {
            if (!pending_.empty()) {
                *event = pending_.front();
                pending_.pop_front();
                return true;
            }
            SDL_Event e;
            const bool got = SDL_PollEvent(&e);
            connection_.exitIfLost();
            if (!got) {
                // That poll pumped everything the server had sent.
                destroyGoingWindows();
                return false;
            }
            take(e);
        }
    }

    void wait(int timeoutMs) override {
        if (!pending_.empty() || !opened_) return;
        // SDL's own wait is never used: see display_connection.h.
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        const WakeChannel& wake = WakeChannel::Process();
        const bool sleeping = !connection_.known() || connection_.prepareToSleep();
        if (sleeping) {
            pollfd fds[2] = {{wake.fd(), POLLIN, 0}, {connection_.known() ? connection_.fd() : -1, POLLIN, 0}};
            int timeout = timeoutMs;
            if (connection_.isWayland() && !heldKeys_.empty() && (timeout < 0 || timeout > kKeyRepeatPollMs))
                timeout = kKeyRepeatPollMs;
            const int n = ::poll(fds, 2, timeout);
            if (connection_.known()) connection_.finishSleep(n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)));
        }
        if (wake.drain()) {
            Event w;
            w.type = EventType::Wake;
            pending_.push_back(w);
        }
        if (TakeQuitRequest()) {
            Event q;
            q.type = EventType::Quit;
            pending_.push_back(q);
        }
    }

    void wake() override { WakeChannel::Process().raise(); }

    void setClipboardText(const std::string& utf8) override { clipboard_.set(connection_, utf8); }

    std::string clipboardText(size_t maxBytes) override { return clipboard_.text(connection_, maxBytes); }

    void setPrimarySelectionText(const std::string& utf8) override { primary_.set(connection_, utf8); }

    std::string primarySelectionText(size_t maxBytes) override { return primary_.text(connection_, maxBytes); }

private:
    bool startVideo(const std::string& name, std::string* lastError) {
        if (StartVideoSubsystem(name, lastError)) {
            const char* got = SDL_GetCurrentVideoDriver();
            if (!got || name != got) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                *lastError = "the video driver \"" + name + "\" did not start";
                return false;
            }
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
                x11_ = true;
                // X11 windows have one kind of pel: a scaled desktop gets
                // windows scale times as large, drawn at that resolution.
                desktop_ = x11::ProbeDesktop();
                scale_ = DesktopScale(std::getenv("GDK_SCALE"), desktop_.xftDpi.c_str());
                geometryScale_ = scale_;
            } else {
                // Wayland places and sizes windows in logical pels; the
                // output's scale says how many pixels each one has.
                const char* gdk = std::getenv("GDK_SCALE");
                const WaylandDesktop wayland = ProbeWaylandDesktop();
                scale_ = gdk && *gdk ? DesktopScale(gdk, nullptr) : wayland.scale;
                parkDialogs_ = !wayland.activation;
                waylandMaximised_ = wayland.maximised;
                geometryScale_ = 1;
                pixelTextures_ = scale_ > 1;
            }
            // SDL 2.26 on Wayland never releases the decoration frame of a
            // window it destroys; the compositor's next configure of that
            // frame (when the focus moves) then reaches freed memory. Hosts
            // there are hidden and kept for the next window of their kind.
            reuseWindows_ = name == "wayland";
            opened_ = true;
            return true;
        }
        return false;
    }

    // The work area where the window manager names it, else SDL's.
    PelRect usableInSdlUnits() {
        if (x11_ && desktop_.workAreaKnown) return desktop_.workArea;
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
            return PelRect{r.x, r.y, r.x + r.w, r.y + r.h};
        int w, h;
        screenSize(&w, &h);
        return PelRect{0, 0, w * geometryScale_, h * geometryScale_};
    }

    // A compositor without xdg-activation gives the keyboard to nobody when
    // the window that has it is unmapped (weston gives it on only when a
    // surface is destroyed, which SDL 2.26 cannot do safely, see
    // reuseWindows_), and a window cannot ask for it. So a dialog that has
    // the keyboard stays mapped when it closes, shrunk to one pel at its
    // corner: the keys still come to us through it, and they go to the
    // window the program has focused whichever surface brought them. The
    // next dialog takes it over. False when the dialog is not one to park.
    bool park(SDL_Window* w) {
        if (!ownerOf_.count(w) || SDL_GetKeyboardFocus() != w) return false;
        auto presenter = presenters_.find(w);
        if (presenter == presenters_.end() || !presenter->second) return false;
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        parked_[w] = {width, height};
        fixSize(w, 1, 1);
        const std::vector<uint32_t> pels(static_cast<size_t>(scale_) * scale_, 0x00FFFFFFu);
        Frame frame;
        frame.pels = pels.data();
        frame.pitch = static_cast<size_t>(scale_);
        frame.width = frame.height = scale_;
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

    SDL_Window* find(HostId host) {
        auto it = windows_.find(host);
        return it == windows_.end() ? nullptr : it->second;
    }

    // On X11 the keyboard first goes to the window's owner, in the same
    // stream of requests: once the server has unmapped a focused window it
    // drops the keys typed until someone sets the focus again.
    void hide(SDL_Window* w) {
        auto owner = ownerOf_.find(w);
        if (x11_ && owner != ownerOf_.end() && SDL_GetKeyboardFocus() == w &&
            (SDL_GetWindowFlags(owner->second) & SDL_WINDOW_SHOWN))
            SDL_SetWindowInputFocus(owner->second);
        if (parkDialogs_ && (parked_.count(w) || park(w))) return;
        SDL_HideWindow(w);
    }

    void destroyWindow(SDL_Window* w) {
        presenters_.erase(w);
        fixed_.erase(w);
        parked_.erase(w);
        ownerOf_.erase(w);
        for (auto it = ownerOf_.begin(); it != ownerOf_.end();) it = it->second == w ? ownerOf_.erase(it) : std::next(it);
        dialogTypes_.forget(w);
        // Requests for it may still be on their way over another
        // connection; their errors must not end the program.
        if (x11_) x11::WindowGoing(DisplayConnection::X11WindowOf(w));
        SDL_DestroyWindow(w);
    }

    void destroyGoingWindows() {
        for (SDL_Window* w : going_) destroyWindow(w);
        going_.clear();
    }

    SdlPresenter* presenterOf(HostId host) {
        SDL_Window* w = find(host);
        if (!w) return nullptr;
        std::unique_ptr<SdlPresenter>& p = presenters_[w];
        if (!p) p = pixelTextures_ ? MakeTexturePresenter(w) : MakeSurfacePresenter(w);
        return p.get();
    }

    // A kept window created with the same flags, or null.
    SDL_Window* takeSpare(Uint32 flags) {
        const Uint32 kind = SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        for (auto it = spare_.begin(); it != spare_.end(); ++it) {
            if ((SDL_GetWindowFlags(*it) & kind) != (flags & kind)) continue;
            SDL_Window* w = *it;
            spare_.erase(it);
            return w;
        }
        return nullptr;
    }

    HostId hostOfWindowId(Uint32 windowId) {
        SDL_Window* w = SDL_GetWindowFromID(windowId);
        for (auto& [id, win] : windows_)
            if (win == w) return id;
        return 0;
    }

    void learnInsets(SDL_Window* w) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right))
            insets_ = Insets{left, top, right, bottom};
    }

    void take(const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) heldKeys_.insert(e.key.keysym.scancode);
        if (e.type == SDL_KEYUP) heldKeys_.erase(e.key.keysym.scancode);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) heldKeys_.clear();
        translator_.translate(e, [this](Uint32 id) { return hostOfWindowId(id); }, geometryScale_, &pending_);
        // SDL 2.26 on Wayland may put a window's first frame up before the
        // compositor has configured the window, which then drops it, and
        // no expose follows. Once the compositor has placed the window or
        // handed it the focus it shows what is put up: present it again.
        if (connection_.isWayland() && e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_TAKE_FOCUS)) {
            if (HostId host = hostOfWindowId(e.window.windowID)) {
                Event again;
                again.type = EventType::Exposed;
                again.host = host;
                pending_.push_back(again);
            }
        }
    }

    bool opened_ = false;
    bool environmentPrepared_ = false;
    bool x11_ = false;
    int scale_ = 1;          // device pels per logical pel
    int geometryScale_ = 1;  // SDL's window places and sizes per logical pel
    bool pixelTextures_ = false;  // present through textures of the pixel size
    bool reuseWindows_ = false;
    bool parkDialogs_ = false;  // see park()
    MaximisedContent waylandMaximised_;  // learned before the first window
    std::map<SDL_Window*, std::pair<int, int>> parked_;  // parked windows, their size before
    std::vector<SDL_Window*> spare_;
    std::vector<SDL_Window*> going_;  // hidden, destroyed after the next pump (X11)
    std::map<SDL_Window*, SDL_Window*> ownerOf_;  // a dialog's window, its owner's
    WaylandDialogTypes dialogTypes_;              // mutter's dialog type (Wayland)
    std::set<SDL_Window*> fixed_;                 // windows of one size only
    DisplayConnection connection_;
    SdlClipboard clipboard_{SdlClipboard::Selection::Clipboard};
    SdlClipboard primary_{SdlClipboard::Selection::Primary};
    std::map<HostId, SDL_Window*> windows_;
    HostId nextId_ = 1;
    SdlEventTranslator translator_;
    std::deque<Event> pending_;
    std::set<int> heldKeys_;
    // How each window's pels reach SDL, made at its first present; kept
    // with the window (a Wayland window kept for reuse keeps its own).
    std::map<SDL_Window*, std::unique_ptr<SdlPresenter>> presenters_;
    Insets insets_;
    x11::DesktopFacts desktop_;  // learned before the first window (X11)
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
