// The maximised probe against a compositor that answered the caller's
// first questions and then falls silent: libdecor's start goes unanswered.
// The probe must return, the size unknown, without releasing libdecor
// (whose plugin then destroys objects it never had, and crashes).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <chrono>
#include <cstring>

#include "platform/drivers/display/wayland_maximised_probe.h"

namespace {

using namespace std::chrono_literals;

// A server with wl_compositor only, on one end of a socket pair, that does
// its work only when told to.
class QuietCompositor {
public:
    QuietCompositor() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        server_ = wl_display_create();
        wl_global_create(server_, &wl_compositor_interface, 4, nullptr, bind);
        wl_client_create(server_, fds[0]);
        client_ = wl_display_connect_to_fd(fds[1]);
    }
    ~QuietCompositor() {
        if (client_) wl_display_disconnect(client_);
        if (server_) {
            wl_display_destroy_clients(server_);
            wl_display_destroy(server_);
        }
    }
    wl_display* client() const { return client_; }
    // Answers what the client has sent so far.
    void answer() {
        wl_event_loop_dispatch(wl_display_get_event_loop(server_), 0);
        wl_display_flush_clients(server_);
    }

private:
    static void bind(wl_client* client, void*, uint32_t version, uint32_t id) {
        // Its requests are never read: the compositor is silent by then.
        wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    }

    wl_display* server_ = nullptr;
    wl_display* client_ = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        *static_cast<wl_compositor**>(data) =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, globalRemove};

TEST(MaximisedProbe, CompositorSilentBeforeLibdecorsStartIsLeftAlone) {
    QuietCompositor compositor;
    ASSERT_TRUE(compositor.client());
    wl_display* d = compositor.client();
    wl_compositor* bound = nullptr;
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistry, &bound);
    wl_callback* sync = wl_display_sync(d);
    ASSERT_GE(wl_display_flush(d), 0);
    compositor.answer();
    ASSERT_GE(wl_display_dispatch(d), 0);
    ASSERT_TRUE(bound) << "no wl_compositor announced";

    const auto begun = std::chrono::steady_clock::now();
    const vpm::display::MaximisedContent got = vpm::display::ProbeMaximisedContent(d, bound, 200ms);
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_FALSE(got.known);
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 5s);

    wl_callback_destroy(sync);
    wl_compositor_destroy(bound);
    wl_registry_destroy(registry);
}

}  // namespace
