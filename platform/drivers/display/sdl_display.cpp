// The SDL2 display: host windows on X11 or Wayland, presented from the
// window surface, input translated to the driver's events. Only the main
// thread calls SDL; other threads wake it through a relay thread that
// pushes one user event at a time.
#include "platform/drivers/display/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/drivers/display/null_display.h"
#include "platform/drivers/display/sdl_keys.h"
#include "platform/drivers/display/video_choice.h"
#include "platform/window/utf8.h"

namespace vpm::display {

namespace {

// Wakes the main thread's SDL_WaitEvent from any thread without that
// thread calling SDL: the relay thread does the push, and only one wake
// event is in flight at a time.
class WakeRelay {
public:
    void start(Uint32 eventType) {
        eventType_ = eventType;
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void request() {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        cv_.notify_one();
    }
    // The main thread took the wake event: the next request pushes again.
    void delivered() {
        std::lock_guard lock(mutex_);
        inFlight_ = false;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || (requested_ && !inFlight_); });
            if (quit_) return;
            requested_ = false;
            inFlight_ = true;
            lock.unlock();
            SDL_Event e{};
            e.type = eventType_;
            // Thread-safe in SDL; this thread exists so that no program
            // thread has to touch SDL.
            if (SDL_PushEvent(&e) != 1) {
                lock.lock();
                inFlight_ = false;
                continue;
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::thread thread_;
    bool requested_ = false;
    bool inFlight_ = false;
    bool quit_ = false;
    Uint32 eventType_ = 0;
};

class SdlDisplay final : public DisplayDriver {
public:
    ~SdlDisplay() override { close(); }

    bool open(std::string* error) override {
        if (opened_) return true;
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        std::vector<std::string> candidates = VideoDriverCandidates(wayland, x11);
        std::string lastError;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        for (const std::string& name : candidates) {
            // Named explicitly: SDL must never fall back to an off-screen
            // driver on its own.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
                const char* got = SDL_GetCurrentVideoDriver();
                if (got && name == got) {
                    // X11 can take our pels as they are (shared-memory
                    // images). Behind a GL renderer instead, SDL would
                    // recreate each window for GL and start a software GL
                    // with dozens of threads and much memory. Wayland has
                    // no such path, so it keeps SDL's default.
                    if (name == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                    opened_ = true;
                    break;
                }
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                lastError = "the video driver \"" + name + "\" did not start";
                continue;
            }
            lastError = SDL_GetError();
        }
        if (!opened_) {
            *error = NoDisplayMessage(wayland, x11, lastError);
            return false;
        }
        wakeEvent_ = SDL_RegisterEvents(1);
        relay_.start(wakeEvent_);
        SDL_StartTextInput();
        return true;
    }

    void close() override {
        if (!opened_) return;
        relay_.stop();
        for (auto& [id, w] : windows_) SDL_DestroyWindow(w);
        windows_.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        opened_ = false;
    }

    void screenSize(int* width, int* height) override {
        SDL_Rect r{0, 0, 1024, 768};
        SDL_GetDisplayBounds(0, &r);
        *width = r.w;
        *height = r.h;
    }

    PelRect usableArea() override {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
            int w, h;
            screenSize(&w, &h);
            return PelRect{0, 0, w, h};
        }
        return PelRect{r.x, r.y, r.x + r.w, r.y + r.h};
    }

    Insets decorations() override { return insets_; }

    HostId createHost(const HostSpec& spec) override {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        flags |= spec.decorated ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
        if (!spec.taskList) flags |= SDL_WINDOW_SKIP_TASKBAR;
        int x = spec.x, y = spec.y, w = spec.width, h = spec.height;
        if (spec.shellPosition) {
            PelRect r = DefaultShellRect(usableArea());
            x = SDL_WINDOWPOS_UNDEFINED;
            y = SDL_WINDOWPOS_UNDEFINED;
            w = r.width();
            h = r.height();
        }
        SDL_Window* win = SDL_CreateWindow(spec.titleUtf8.c_str(), x, y, std::max(w, 1), std::max(h, 1), flags);
        if (!win) return 0;
        HostId id = nextId_++;
        windows_[id] = win;
        if (spec.transientFor) {
            auto it = windows_.find(spec.transientFor);
            if (it != windows_.end()) SDL_SetWindowModalFor(win, it->second);
        }
        if (spec.decorated) learnInsets(win);
        return id;
    }

    void destroyHost(HostId host) override {
        auto it = windows_.find(host);
        if (it == windows_.end()) return;
        SDL_DestroyWindow(it->second);
        windows_.erase(it);
    }

    void showHost(HostId host, bool show) override {
        SDL_Window* w = find(host);
        if (!w) return;
        if (show) {
            SDL_ShowWindow(w);
            SDL_RaiseWindow(w);
            if (SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE) learnInsets(w);
        } else {
            SDL_HideWindow(w);
        }
    }

    void setHostTitle(HostId host, const std::string& utf8) override {
        if (SDL_Window* w = find(host)) SDL_SetWindowTitle(w, utf8.c_str());
    }

    void setHostRect(HostId host, int x, int y, int width, int height) override {
        SDL_Window* w = find(host);
        if (!w) return;
        SDL_SetWindowPosition(w, x, y);
        SDL_SetWindowSize(w, std::max(width, 1), std::max(height, 1));
    }

    bool hostRect(HostId host, PelRect* rect) override {
        SDL_Window* w = find(host);
        if (!w) return false;
        int x, y, cw, ch;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cw, &ch);
        *rect = PelRect{x, y, x + cw, y + ch};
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

    void present(HostId host, const uint32_t* pels, int width, int height, const PelRect& dirty) override {
        SDL_Window* w = find(host);
        if (!w) return;
        SDL_Surface* screen = SDL_GetWindowSurface(w);
        if (!screen) return;
        // The window may already have another size than the pels (a
        // resize on its way): copy what both have.
        PelRect r = Intersect(dirty, PelRect{0, 0, std::min(width, screen->w), std::min(height, screen->h)});
        if (r.empty()) return;
        if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
        const uint32_t* src = pels + static_cast<size_t>(r.y0) * static_cast<size_t>(width) + static_cast<size_t>(r.x0);
        uint8_t* dst = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(r.y0) * static_cast<size_t>(screen->pitch) +
                       static_cast<size_t>(r.x0) * screen->format->BytesPerPixel;
        if (screen->format->format == SDL_PIXELFORMAT_RGB888 || screen->format->format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = 0; y < r.height(); y++)
                std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(screen->pitch),
                            src + static_cast<size_t>(y) * static_cast<size_t>(width),
                            sizeof(uint32_t) * static_cast<size_t>(r.width()));
        } else {
            SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_RGB888, src, width * 4,
                              screen->format->format, dst, screen->pitch);
        }
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
        SDL_Rect rect{r.x0, r.y0, r.width(), r.height()};
        SDL_UpdateWindowSurfaceRects(w, &rect, 1);
    }

    bool poll(Event* event) override {
        for (;;) {
            if (!pending_.empty()) {
                *event = pending_.front();
                pending_.pop_front();
                return true;
            }
            SDL_Event e;
            if (!SDL_PollEvent(&e)) return false;
            translate(e);
        }
    }

    void wait() override {
        if (!pending_.empty()) return;
        SDL_Event e;
        if (SDL_WaitEvent(&e)) translate(e);
    }

    void wake() override { relay_.request(); }

    void setClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

    std::string clipboardText() override {
        if (!SDL_HasClipboardText()) return std::string();
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }

private:
    SDL_Window* find(HostId host) {
        auto it = windows_.find(host);
        return it == windows_.end() ? nullptr : it->second;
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

    void push(Event e) { pending_.push_back(e); }

    static KeyModifiers modifiers(Uint16 mod) {
        KeyModifiers m;
        m.shift = (mod & KMOD_SHIFT) != 0;
        m.ctrl = (mod & KMOD_CTRL) != 0;
        m.leftAlt = (mod & KMOD_LALT) != 0;
        return m;
    }

    void translate(const SDL_Event& e) {
        if (e.type == wakeEvent_) {
            relay_.delivered();
            Event w;
            w.type = EventType::Wake;
            push(w);
            return;
        }
        switch (e.type) {
        case SDL_WINDOWEVENT:
            translateWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Event k;
            if (TranslateKeyCode(e.key.keysym.sym, modifiers(e.key.keysym.mod), e.type == SDL_KEYDOWN,
                                 e.key.repeat != 0, &k)) {
                k.host = hostOfWindowId(e.key.windowID);
                push(k);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // A key with Alt or Ctrl already arrived as a key; SDL may send
            // its character as text as well, which must not be typed.
            if (TextSuppressed(modifiers(SDL_GetModState()))) break;
            std::string s = e.text.text;
            size_t pos = 0;
            while (pos < s.size()) {
                Event t;
                t.type = EventType::Text;
                t.host = hostOfWindowId(e.text.windowID);
                t.text = NextUtf8(s, &pos);
                push(t);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Event m;
            m.type = EventType::MouseMove;
            m.host = hostOfWindowId(e.motion.windowID);
            m.x = e.motion.x;
            m.y = e.motion.y;
            push(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Event m;
            m.type = EventType::MouseButton;
            m.host = hostOfWindowId(e.button.windowID);
            m.x = e.button.x;
            m.y = e.button.y;
            m.down = e.type == SDL_MOUSEBUTTONDOWN;
            m.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
            push(m);
            break;
        }
        default:
            break;
        }
    }

    void translateWindowEvent(const SDL_WindowEvent& w) {
        Event e;
        e.host = hostOfWindowId(w.windowID);
        if (!e.host) return;
        switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            e.type = EventType::Close;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.type = EventType::Resized;
            e.width = w.data1;
            e.height = w.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            e.type = EventType::Moved;
            e.x = w.data1;
            e.y = w.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            e.type = EventType::Minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            e.type = EventType::Restored;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            e.type = EventType::Exposed;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.type = EventType::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.type = EventType::FocusLost;
            break;
        default:
            return;
        }
        push(e);
    }

    bool opened_ = false;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);
    WakeRelay relay_;
    std::map<HostId, SDL_Window*> windows_;
    HostId nextId_ = 1;
    std::deque<Event> pending_;
    Insets insets_;
};

}  // namespace

std::unique_ptr<DisplayDriver> CreateSdlDisplay() { return std::make_unique<SdlDisplay>(); }

}  // namespace vpm::display
