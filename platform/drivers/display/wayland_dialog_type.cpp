#include "platform/drivers/display/wayland_dialog_type.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace vpm::display {

namespace {

// gtk_shell1 and gtk_surface1 at version 1: their messages in the
// protocol's order (a message is known by its place), of which only
// get_gtk_surface, set_modal and unset_modal are sent.
extern const wl_interface kGtkSurface;
const wl_interface* kNoTypes[6] = {};
const wl_interface* kGetGtkSurfaceTypes[] = {&kGtkSurface, &wl_surface_interface};
const wl_interface* kSystemBellTypes[] = {&kGtkSurface};
const wl_message kShellRequests[] = {
    {"get_gtk_surface", "no", kGetGtkSurfaceTypes},
    {"set_startup_id", "?s", kNoTypes},
    {"system_bell", "?o", kSystemBellTypes},
};
const wl_message kShellEvents[] = {{"capabilities", "u", kNoTypes}};
const wl_interface kGtkShell = {"gtk_shell1", 1, 3, kShellRequests, 1, kShellEvents};
const wl_message kSurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", kNoTypes},
    {"set_modal", "", kNoTypes},
    {"unset_modal", "", kNoTypes},
    {"present", "u", kNoTypes},
};
const wl_message kSurfaceEvents[] = {{"configure", "a", kNoTypes}};
const wl_interface kGtkSurface = {"gtk_surface1", 1, 4, kSurfaceRequests, 1, kSurfaceEvents};

constexpr uint32_t kGetGtkSurface = 0;
constexpr uint32_t kSetModal = 1;
constexpr uint32_t kUnsetModal = 2;

void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, kGtkShell.name) == 0) *static_cast<uint32_t*>(data) = name;
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

// gtk_shell1, read from the globals on a queue of our own so that nothing
// of SDL's is dispatched here. What the compositor later sends it and its
// surfaces goes to SDL's queue, where objects without a listener have
// their events dropped.
wl_proxy* BindShell(wl_display* display) {
    wl_event_queue* queue = wl_display_create_queue(display);
    if (!queue) return nullptr;
    wl_proxy* shell = nullptr;
    if (auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display))) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        if (wl_registry* registry = wl_display_get_registry(wrapper)) {
            uint32_t name = 0;
            wl_registry_add_listener(registry, &kRegistryListener, &name);
            if (wl_display_roundtrip_queue(display, queue) >= 0 && name != 0) {
                shell = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kGtkShell, 1));
                if (shell) wl_proxy_set_queue(shell, nullptr);
            }
            wl_registry_destroy(registry);
        }
        wl_proxy_wrapper_destroy(wrapper);
    }
    wl_event_queue_destroy(queue);
    return shell;
}

bool WaylandParts(SDL_Window* window, wl_display** display, wl_surface** surface) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    *display = info.info.wl.display;
    *surface = info.info.wl.surface;
    return *display && *surface;
}

}  // namespace

WaylandDialogTypes::~WaylandDialogTypes() { release(); }

WaylandDialogTypes::WaylandDialogTypes(WaylandDialogTypes&& other) noexcept
    : looked_(std::exchange(other.looked_, false)),
      shell_(std::exchange(other.shell_, nullptr)),
      surfaces_(std::exchange(other.surfaces_, {})) {}

WaylandDialogTypes& WaylandDialogTypes::operator=(WaylandDialogTypes&& other) noexcept {
    if (this != &other) {
        release();
        looked_ = std::exchange(other.looked_, false);
        shell_ = std::exchange(other.shell_, nullptr);
        surfaces_ = std::exchange(other.surfaces_, {});
    }
    return *this;
}

void WaylandDialogTypes::release() {
    for (auto& [window, surface] : surfaces_) wl_proxy_destroy(surface);
    surfaces_.clear();
    if (shell_) wl_proxy_destroy(shell_);
    shell_ = nullptr;
    looked_ = false;
}

void WaylandDialogTypes::shownAsDialog(SDL_Window* window) {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    if (!WaylandParts(window, &display, &surface)) return;
    if (!looked_) {
        shell_ = BindShell(display);
        looked_ = true;
    }
    if (!shell_) return;
    auto it = surfaces_.find(window);
    if (it == surfaces_.end()) {
        wl_proxy* made = wl_proxy_marshal_flags(shell_, kGetGtkSurface, &kGtkSurface, wl_proxy_get_version(shell_), 0,
                                                nullptr, surface);
        if (!made) return;
        it = surfaces_.emplace(window, made).first;
    }
    // mutter keeps "modal" with the surface, and a set_modal it already
    // holds does nothing, while each show is a new window of the normal
    // type: the state is cleared before it is set again.
    const uint32_t version = wl_proxy_get_version(it->second);
    wl_proxy_marshal_flags(it->second, kUnsetModal, nullptr, version, 0);
    wl_proxy_marshal_flags(it->second, kSetModal, nullptr, version, 0);
    wl_display_flush(display);
}

void WaylandDialogTypes::forget(SDL_Window* window) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end()) return;
    wl_proxy_destroy(it->second);
    surfaces_.erase(it);
}

}  // namespace vpm::display
