// The null display: an in-memory screen with the host windows at their
// places, input injected by tests, and a wait that blocks on a condition
// variable. The test API drives it and reads its screen.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/drivers/display/display.h"
#include "platform/graphics/page_aligned.h"

namespace vpm::display {

class NullDisplay : public DisplayDriver {
public:
    static constexpr uint32_t kDesktopRgb = 0x004080A0;

    NullDisplay();

    // Screen size and scale used by the next open(); a test sets them
    // before start.
    static void SetNextScreenSize(int width, int height);
    static void SetNextScale(int scale);

    using DisplayDriver::open;
    bool open(std::string* error, const std::function<void()>& libraryStarted) override;
    void close() override;
    int scale() override;
    void screenSize(int* width, int* height) override;
    PelRect usableArea() override;
    Insets decorations() override { return Insets{}; }
    // Pulldowns as overlays, the way they are where a desktop has no popups.
    bool popupsSupported() override { return false; }
    HostId createHost(const HostSpec& spec) override;
    void destroyHost(HostId host) override;
    void showHost(HostId host, bool show) override;
    void setHostTitle(HostId host, const std::string& utf8) override;
    void setHostRect(HostId host, int x, int y, int width, int height) override;
    void setHostMinimumSize(HostId host, int width, int height) override;
    bool hostRect(HostId host, PelRect* rect) override;
    void minimizeHost(HostId host) override;
    void restoreHost(HostId host) override;
    void raiseHost(HostId host) override;
    void present(HostId host, const Frame& frame, const PelRect& dirty) override;
    void showPresented(HostId host, const PelRect& dirty) override;
    bool poll(Event* event) override;
    void wait(int timeoutMs) override;
    void wake() override;
    void setClipboardText(const std::string& utf8) override;
    std::string clipboardText(size_t maxBytes) override;
    void setPrimarySelectionText(const std::string& utf8) override;
    std::string primarySelectionText(size_t maxBytes) override;

    // ---- for the test API; any thread --------------------------------------
    void inject(const Event& event);
    // Host under a screen point (topmost visible, not minimised), with the
    // point in its own coordinates; 0 when the desktop is hit.
    HostId hostAt(int x, int y, int* localX, int* localY);
    HostId activeHost();
    // Blocks until the main thread sleeps in wait() with nothing pending.
    // A wait with a time limit is not idle: the main thread has something
    // to do when it ends (a present held back by pacing).
    void waitIdle();
    // Like waitIdle, but gives up after timeoutMs; false then.
    bool waitIdleFor(int timeoutMs);
    bool isIdle();
    // The composed screen: every visible host over the desktop colour, in
    // logical pels or in the device pels the hosts presented.
    std::vector<uint32_t> composeScreen(int* width, int* height, bool devicePels = false);
    bool hostVisible(HostId host);
    bool hostMinimized(HostId host);
    std::string hostTitle(HostId host);
    // The minimum size the window manager asked for (0 x 0: none).
    bool hostMinimumSize(HostId host, int* width, int* height);
    int visibleHostCount();
    // Counts presents (calls that copied something).
    unsigned long presentCount();
    // The areas (device pels) the host's last present put on the screen,
    // and the host's pels as presented (device pels, rows from the top).
    std::vector<PelRect> lastPresentedAreas(HostId host);
    std::vector<uint32_t> hostPels(HostId host, int* width, int* height);

private:
    struct Host {
        HostSpec spec;
        PelRect rect;  // usable area on the screen, y downward
        bool visible = false;
        bool minimized = false;
        int minWidth = 0, minHeight = 0;
        // What was presented, the frame's size. Page-aligned like the
        // surfaces it is copied from, so the copy is the one a real
        // display's window pels get.
        std::vector<uint32_t, PageAlignedAllocator<uint32_t>> pels;
        int pelWidth = 0, pelHeight = 0;
        size_t pelPitch = 0;
        // The areas presented since the last show, and those it showed.
        std::vector<PelRect> copiedAreas, shownAreas;
    };
    Host* find(HostId host);  // mutex_ held
    // Puts host on top, with the hosts that stay above it (transient for
    // it) above it again; mutex_ held.
    void raiseLocked(HostId host);
    bool idleLocked() const { return waiting_ && !wakePending_ && events_.empty(); }

    std::mutex mutex_;
    std::condition_variable wakeCv_;  // the main thread's wait
    std::condition_variable idleCv_;  // test threads waiting for idle
    std::deque<Event> events_;
    bool wakePending_ = false;
    bool waiting_ = false;
    int width_ = 1024, height_ = 768;
    int scale_ = 1;
    std::map<HostId, Host> hosts_;
    std::vector<HostId> zOrder_;  // bottom first
    HostId nextHost_ = 1;
    HostId active_ = 0;
    std::string clipboard_;
    std::string primary_;
    unsigned long presents_ = 0;
};

// The null display of this process (valid once Display() chose it).
NullDisplay* TheNullDisplay();

// Place and size a shell gives a new main window inside the usable area.
PelRect DefaultShellRect(const PelRect& usable);

}  // namespace vpm::display
