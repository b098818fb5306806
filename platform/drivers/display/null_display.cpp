/*
 * Keeps a whole desktop in memory: hosts in a map, their stacking order in a vector, and the input
 * waiting for the main thread in a queue. Test threads put events in with inject(), the main
 * thread sleeps in wait() and takes them out with poll(), and what it draws goes through present()
 * and then showPresented() before composeScreen() paints the hosts together. One mutex guards all
 * state of the object; two condition variables carry the signals, one waking the main thread, the
 * other telling tests that it has gone to sleep. Each id in the stacking order is also a key of
 * the host map, which lets loops index the map directly.
 */
#include "platform/drivers/display/null_display.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/drivers/driver_log.h"

namespace vpm::display {

namespace {
// Atomic because they live outside any object and its mutex. open() copies them, so a change made
// later does not reach a display that is already open.
std::atomic<int> nextScreenWidth{1024};
std::atomic<int> nextScreenHeight{768};
std::atomic<int> nextScale{1};
}  // namespace

NullDisplay::NullDisplay() = default;

void NullDisplay::SetNextScreenSize(int width, int height) {
    // A screen must have pels; absurd sizes are clamped rather than refused.
    nextScreenWidth = std::clamp(width, 1, 16384);
    nextScreenHeight = std::clamp(height, 1, 16384);
}

// Clamped like the screen size: 0 becomes 1 and 9 becomes 4, so composeScreen() can multiply by it
// without a check.
void NullDisplay::SetNextScale(int scale) { nextScale = std::clamp(scale, 1, 4); }

// Cannot fail, so the error string is left untouched.
bool NullDisplay::open(std::string*, const std::function<void()>& libraryStarted) {
    {
        std::lock_guard lock(mutex_);
        width_ = nextScreenWidth;
        height_ = nextScreenHeight;
        scale_ = nextScale;
    }
    // Called after the lock is released, since the mutex is not recursive and a callback that used
    // this display would otherwise block on it.
    if (libraryStarted) libraryStarted();
    return true;
}

// Host ids go on counting after a close, so an id from before it names no later host. The
// clipboard texts and the present count are kept too.
void NullDisplay::close() {
    RecordDriverClose("display");
    std::lock_guard lock(mutex_);
    hosts_.clear();
    zOrder_.clear();
    events_.clear();
    active_ = 0;
}

int NullDisplay::scale() {
    std::lock_guard lock(mutex_);
    return scale_;
}

void NullDisplay::screenSize(int* width, int* height) {
    std::lock_guard lock(mutex_);
    *width = width_;
    *height = height_;
}

PelRect NullDisplay::usableArea() {
    std::lock_guard lock(mutex_);
    return PelRect{0, 0, width_, height_};
}

// The pointer leads into the map's own node: it stays good while other hosts come and go, but only
// until this host is erased, so it must not outlive the lock.
NullDisplay::Host* NullDisplay::find(HostId host) {
    auto it = hosts_.find(host);
    return it == hosts_.end() ? nullptr : &it->second;
}

// Example: with A, D, B from the bottom and D transient for A, raising A gives D, B, A and then,
// by the recursion, B, A, D. The focus ends at D if D is visible, otherwise it goes back to A.
void NullDisplay::raiseLocked(HostId host) {
    if (!find(host)) return;
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), host), zOrder_.end());
    zOrder_.push_back(host);
    active_ = host;
    // Hosts that stay above this one come up with it, in their order.
    std::vector<HostId> above;
    // The ids are collected first because the recursive calls reorder zOrder_, which would break a
    // loop still walking it. The id != host test keeps a host that names itself as owner from
    // recursing for ever.
    for (HostId id : zOrder_)
        if (id != host && hosts_[id].spec.transientFor == host) above.push_back(id);
    for (HostId id : above) {
        raiseLocked(id);
        if (!hosts_[id].visible) active_ = host;
    }
}

// A new host lies on top of the order but is hidden and does not get the focus; showHost() does
// both. Ids start at 1, which leaves 0 free to mean no host.
HostId NullDisplay::createHost(const HostSpec& spec) {
    std::lock_guard lock(mutex_);
    HostId id = nextHost_++;
    Host h;
    h.spec = spec;
    if (spec.shellPosition) {
        h.rect = DefaultShellRect(PelRect{0, 0, width_, height_});
    } else {
        // A negative size gives an empty rectangle rather than an inverted one: x 10 with width -5
        // spans 10 to 10.
        h.rect = PelRect{spec.x, spec.y, spec.x + std::max(spec.width, 0), spec.y + std::max(spec.height, 0)};
    }
    hosts_[id] = std::move(h);
    zOrder_.push_back(id);
    return id;
}

void NullDisplay::destroyHost(HostId host) {
    std::lock_guard lock(mutex_);
    hosts_.erase(host);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), host), zOrder_.end());
    // Like an X server without a window manager, the keyboard focus goes
    // nowhere until someone activates a host again.
    if (active_ == host) active_ = 0;
    // Input still queued for the host is dropped with it.
    events_.erase(std::remove_if(events_.begin(), events_.end(), [host](const Event& e) { return e.host == host; }),
                  events_.end());
}

// Showing a host that is already visible still raises it and moves the focus. Hiding keeps its
// place in the stacking order.
void NullDisplay::showHost(HostId host, bool show) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    if (!h) return;
    h->visible = show;
    if (show) {
        raiseLocked(host);
    } else if (active_ == host) {
        active_ = 0;
    }
    idleCv_.notify_all();
}

void NullDisplay::setHostTitle(HostId host, const std::string& utf8) {
    std::lock_guard lock(mutex_);
    if (Host* h = find(host)) h->spec.titleUtf8 = utf8;
}

// Changes the rectangle only: no Resized event is queued, and the recorded minimum size is not
// applied.
void NullDisplay::setHostRect(HostId host, int x, int y, int width, int height) {
    std::lock_guard lock(mutex_);
    if (Host* h = find(host)) h->rect = PelRect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

void NullDisplay::setHostMinimumSize(HostId host, int width, int height) {
    std::lock_guard lock(mutex_);
    if (Host* h = find(host)) {
        h->minWidth = std::max(width, 0);
        h->minHeight = std::max(height, 0);
    }
}

bool NullDisplay::hostRect(HostId host, PelRect* rect) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    if (!h) return false;
    *rect = h->rect;
    return true;
}

void NullDisplay::minimizeHost(HostId host) {
    std::lock_guard lock(mutex_);
    if (Host* h = find(host)) h->minimized = true;
}

void NullDisplay::restoreHost(HostId host) {
    std::lock_guard lock(mutex_);
    if (Host* h = find(host)) h->minimized = false;
}

void NullDisplay::raiseHost(HostId host) {
    std::lock_guard lock(mutex_);
    raiseLocked(host);
}

// Copies into the host's own buffer, so nothing refers to the frame's pels afterwards. Several
// calls may come before one showPresented(), which then reports all their areas.
void NullDisplay::present(HostId host, const Frame& frame, const PelRect& dirty) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    const int width = frame.width, height = frame.height;
    if (!h || width <= 0 || height <= 0) return;
    // Only a new width or height makes a new buffer. If just the frame's pitch changes, the host
    // keeps its old one, which is why CopyFrame gets pelPitch as the target's row distance.
    if (h->pelWidth != width || h->pelHeight != height) {
        // A new size: what is not presented again shows the desktop colour.
        // Rows as far apart as the frame's, whose rows they take.
        const size_t pitch = frame.pitch;
        // The pitch counts pels, not bytes: a frame of 100 x 50 with pitch 128 needs 6400
        // elements, and row y starts at y * 128.
        decltype(h->pels) fresh(pitch * static_cast<size_t>(height), kDesktopRgb);
        // Keeps the part common to both sizes, each side with its own pitch. Going from 80 x 60 to
        // 100 x 50 copies 50 rows of 80 pels; the first present has no old rows and copies none.
        for (int y = 0; y < std::min(height, h->pelHeight); y++)
            std::memcpy(&fresh[static_cast<size_t>(y) * pitch], &h->pels[static_cast<size_t>(y) * h->pelPitch],
                        sizeof(uint32_t) * static_cast<size_t>(std::min(width, h->pelWidth)));
        h->pels.swap(fresh);
        h->pelWidth = width;
        h->pelHeight = height;
        h->pelPitch = pitch;
    }
    CopyFrame(frame, dirty, h->pels.data(), h->pelPitch);
    h->copiedAreas.push_back(Intersect(dirty, frame.bounds()));
}

void NullDisplay::showPresented(HostId host, const PelRect& dirty) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    if (!h) return;
    if (!dirty.empty()) presents_++;
    // Swapping and then clearing replaces the last show's areas with those gathered since. A show
    // with no present before it therefore leaves an empty list.
    h->shownAreas.swap(h->copiedAreas);
    h->copiedAreas.clear();
}

std::vector<PelRect> NullDisplay::lastPresentedAreas(HostId host) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    return h ? h->shownAreas : std::vector<PelRect>{};
}

// Rows come out packed at pelWidth, without the padding between width and pitch, so a caller finds
// a pel at y * width + x.
std::vector<uint32_t> NullDisplay::hostPels(HostId host, int* width, int* height) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    *width = h ? h->pelWidth : 0;
    *height = h ? h->pelHeight : 0;
    std::vector<uint32_t> out;
    if (!h) return out;
    out.reserve(static_cast<size_t>(h->pelWidth) * static_cast<size_t>(h->pelHeight));
    for (int y = 0; y < h->pelHeight; y++) {
        const uint32_t* row = &h->pels[static_cast<size_t>(y) * h->pelPitch];
        out.insert(out.end(), row, row + h->pelWidth);
    }
    return out;
}

bool NullDisplay::poll(Event* event) {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    *event = events_.front();
    events_.pop_front();
    return true;
}

// Returns at once if a wake or an event is already there, or if the timeout is 0. Events stay
// queued for poll(); only the wake flag is used up here, so several wakes before a return count as
// one.
void NullDisplay::wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return wakePending_ || !events_.empty(); };
    if (!woken() && timeoutMs < 0) {
        // Set only for the wait without a limit, as a timed one must not count as idle. The mutex
        // stays held until wakeCv_.wait releases it, so a test that sees the flag knows the main
        // thread has reached its sleep.
        waiting_ = true;
        idleCv_.notify_all();
        wakeCv_.wait(lock, woken);
        waiting_ = false;
    } else if (!woken() && timeoutMs > 0) {
        wakeCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    }
    wakePending_ = false;
}

void NullDisplay::wake() {
    std::lock_guard lock(mutex_);
    // The flag remembers a wake that comes while nobody waits; a bare notify would be lost and the
    // next wait() would sleep through it.
    wakePending_ = true;
    wakeCv_.notify_one();
}

void NullDisplay::setClipboardText(const std::string& utf8) {
    std::lock_guard lock(mutex_);
    clipboard_ = utf8;
}

std::string NullDisplay::clipboardText(size_t maxBytes) {
    std::lock_guard lock(mutex_);
    return clipboard_.substr(0, maxBytes);
}

void NullDisplay::setPrimarySelectionText(const std::string& utf8) {
    std::lock_guard lock(mutex_);
    primary_ = utf8;
}

std::string NullDisplay::primarySelectionText(size_t maxBytes) {
    std::lock_guard lock(mutex_);
    return primary_.substr(0, maxBytes);
}

// The host's state changes under the same lock that queues the event, so the main thread cannot
// take the event and still read the old state.
void NullDisplay::inject(const Event& event) {
    std::lock_guard lock(mutex_);
    if (event.type == EventType::Minimized) {
        if (Host* h = find(event.host)) h->minimized = true;
    } else if (event.type == EventType::Restored) {
        if (Host* h = find(event.host)) h->minimized = false;
    } else if (event.type == EventType::Resized) {
        // Injected sizes are taken as they come, below the minimum too: a
        // window manager may ignore it, and the window manager above must
        // cope with any size.
        if (Host* h = find(event.host))
            h->rect = PelRect{h->rect.x0, h->rect.y0, h->rect.x0 + std::max(event.width, 0),
                              h->rect.y0 + std::max(event.height, 0)};
    } else if (event.type == EventType::MouseButton && event.down) {
        // A click activates the host, as a desktop's window manager does.
        if (find(event.host) && active_ != event.host) raiseLocked(event.host);
    }
    // From here the display is not idle until the main thread has polled the queue empty and
    // sleeps again, so inject() followed by waitIdle() waits for the event to be taken.
    events_.push_back(event);
    wakeCv_.notify_one();
}

HostId NullDisplay::hostAt(int x, int y, int* localX, int* localY) {
    std::lock_guard lock(mutex_);
    // Walks from the top down, so the first hit is the host one would see there. Right and bottom
    // edges are outside: a host from 10 to 20 is hit at 10 to 19.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        Host& h = hosts_[*it];
        if (!h.visible || h.minimized) continue;
        if (x >= h.rect.x0 && x < h.rect.x1 && y >= h.rect.y0 && y < h.rect.y1) {
            *localX = x - h.rect.x0;
            *localY = y - h.rect.y0;
            return *it;
        }
    }
    return 0;
}

HostId NullDisplay::activeHost() {
    std::lock_guard lock(mutex_);
    return active_;
}

void NullDisplay::waitIdle() {
    std::unique_lock lock(mutex_);
    idleCv_.wait(lock, [this] { return idleLocked(); });
}

bool NullDisplay::waitIdleFor(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return idleCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return idleLocked(); });
}

bool NullDisplay::isIdle() {
    std::lock_guard lock(mutex_);
    return idleLocked();
}

std::vector<uint32_t> NullDisplay::composeScreen(int* width, int* height, bool devicePels) {
    std::lock_guard lock(mutex_);
    // Composed in device pels; a logical pel is the top-left device pel of
    // its block.
    const int k = scale_, dw = width_ * k, dh = height_ * k;
    std::vector<uint32_t> screen(static_cast<size_t>(dw) * static_cast<size_t>(dh), kDesktopRgb);
    // Bottom first, so that higher hosts overwrite lower ones.
    for (HostId id : zOrder_) {
        Host& h = hosts_[id];
        if (!h.visible || h.minimized) continue;
        const PelRect at{h.rect.x0 * k, h.rect.y0 * k, h.rect.x1 * k, h.rect.y1 * k};
        // Pels are shown only where the presented picture, the host's rectangle and the screen all
        // overlap. At scale 2 a host from 10 to 40 covers device pels 20 to 80; if it presented 50
        // pels of width, 20 to 70 are painted and the rest keeps what lies below.
        PelRect shown = Intersect(PelRect{at.x0, at.y0, at.x0 + h.pelWidth, at.y0 + h.pelHeight},
                                  Intersect(at, PelRect{0, 0, dw, dh}));
        for (int y = shown.y0; y < shown.y1; y++)
            for (int x = shown.x0; x < shown.x1; x++)
                screen[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] =
                    h.pels[static_cast<size_t>(y - at.y0) * h.pelPitch +
                           static_cast<size_t>(x - at.x0)];
    }
    if (devicePels || k == 1) {
        *width = dw;
        *height = dh;
        return screen;
    }
    // Takes one device pel per block without averaging: at scale 2 the logical pel (3, 5) is the
    // device pel (6, 10).
    std::vector<uint32_t> logical(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; y++)
        for (int x = 0; x < width_; x++)
            logical[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
                screen[static_cast<size_t>(y * k) * static_cast<size_t>(dw) + static_cast<size_t>(x * k)];
    *width = width_;
    *height = height_;
    return logical;
}

bool NullDisplay::hostVisible(HostId host) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    return h && h->visible;
}

bool NullDisplay::hostMinimized(HostId host) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    return h && h->minimized;
}

bool NullDisplay::hostMinimumSize(HostId host, int* width, int* height) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    if (!h) return false;
    *width = h->minWidth;
    *height = h->minHeight;
    return true;
}

std::string NullDisplay::hostTitle(HostId host) {
    std::lock_guard lock(mutex_);
    Host* h = find(host);
    return h ? h->spec.titleUtf8 : std::string();
}

// Minimised hosts count as well if they are visible, although composeScreen() and hostAt() pass
// over them.
int NullDisplay::visibleHostCount() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [id, h] : hosts_)
        if (h.visible) n++;
    return n;
}

unsigned long NullDisplay::presentCount() {
    std::lock_guard lock(mutex_);
    return presents_;
}

// For a usable area of 1024 x 768 at the origin this gives 682 x 512 at (171, 128). Divisions
// round down, and the minimum of 1 keeps a tiny area from giving an empty window.
PelRect DefaultShellRect(const PelRect& usable) {
    // Two thirds of the usable area, centred: roomy for the picture, and
    // leaves the desktop visible around it.
    int w = std::max(usable.width() * 2 / 3, 1);
    int h = std::max(usable.height() * 2 / 3, 1);
    int x = usable.x0 + (usable.width() - w) / 2;
    int y = usable.y0 + (usable.height() - h) / 2;
    return PelRect{x, y, x + w, y + h};
}

}  // namespace vpm::display
