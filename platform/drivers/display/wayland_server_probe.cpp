/*
 * Asks the Wayland compositor for a sign of life on a short-lived connection and turns the result
 * into a ServerAnswer. The environment is checked first, so a socket name that cannot be resolved
 * is reported without connecting. One sync request then goes out, and its callback sets a flag on
 * the waiting function's stack. The connection is closed again before the answer is returned.
 */
#include "platform/drivers/display/wayland_server_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vpm::display {

namespace {

using Clock = std::chrono::steady_clock;

bool IsSet(const char* v) { return v && *v; }

void SyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSyncListener = {SyncDone};

// One round trip that gives up at the deadline: Silent, Dropped or Accepted.
ServerAnswer RoundTrip(wl_display* d, Clock::time_point deadline) {
    bool done = false;
    wl_callback* sync = wl_display_sync(d);
    if (!sync) return ServerAnswer::Dropped;
    wl_callback_add_listener(sync, &kSyncListener, &done);
    ServerAnswer answer = ServerAnswer::Silent;
    while (!done) {
        if (wl_display_get_error(d) != 0) {
            answer = ServerAnswer::Dropped;
            break;
        }
        while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
        // The dispatch above may have run SyncDone; the read prepared since then must be cancelled
        // before leaving the loop.
        if (done) {
            wl_display_cancel_read(d);
            break;
        }
        // Requests are only buffered until flushed: unsent, the sync would never be answered.
        wl_display_flush(d);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{wl_display_get_fd(d), POLLIN, 0};
        // The time left is worked out anew on each pass, so a signal does not extend the wait:
        // interrupted 1200 ms into 5000, the next poll gets at most 3800.
        const int n = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
        if (n > 0) {
            // This ends the prepared read even on failure, so only the other branch cancels.
            if (wl_display_read_events(d) != 0) {
                answer = ServerAnswer::Dropped;
                break;
            }
        } else {
            wl_display_cancel_read(d);
            if (n == 0) break;  // the time is up
            if (errno != EINTR) {
                answer = ServerAnswer::Dropped;
                break;
            }
        }
        wl_display_dispatch_pending(d);
    }
    // When the last dispatch ran the callback, the loop ended with the answer still Silent.
    if (done) answer = ServerAnswer::Accepted;
    wl_callback_destroy(sync);
    return answer;
}

}  // namespace

WaylandCheck CheckWaylandServer(std::chrono::milliseconds patience) {
    // A connection handed down by whoever started us: only SDL may use it.
    if (IsSet(std::getenv("WAYLAND_SOCKET"))) return {ServerAnswer::Unknown, ""};
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string display = IsSet(name) ? name : "wayland-0";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The library would print a line of its own for each try, and fail.
    if (display[0] != '/' && !IsSet(runtime)) return {ServerAnswer::Unreachable, "XDG_RUNTIME_DIR is not set"};
    if (display[0] != '/' && runtime[0] != '/')
        return {ServerAnswer::Unreachable, "XDG_RUNTIME_DIR is not an absolute path"};
    const auto deadline = Clock::now() + patience;
    wl_display* d = wl_display_connect(display.c_str());
    if (!d) {
        // Saved before the string building below can change it.
        const int error = errno;
        const std::string where = display[0] == '/' ? display : std::string(runtime) + "/" + display;
        if (error == ENOENT || error == ECONNREFUSED)
            return {ServerAnswer::Unreachable, "no Wayland compositor is listening on " + where};
        return {ServerAnswer::Unreachable, where + ": " + std::strerror(error)};
    }
    const ServerAnswer answer = RoundTrip(d, deadline);
    wl_display_disconnect(d);
    return {answer, ""};
}

}  // namespace vpm::display
