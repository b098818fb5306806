// A dialog shown on mutter (Wayland) is told to be a modal dialog, so that
// mutter places it over its parent. mutter places a toplevel when it first
// shows it (its first buffer), by its type: xdg_toplevel.set_parent alone
// leaves a window of the normal type, which goes where the output's first
// free corner is, and only gtk_shell1 (mutter's own protocol) makes one a
// dialog. Elsewhere there is no gtk_shell1 and nothing is done. Main
// thread, on SDL's Wayland connection.
#pragma once

#include <map>

struct SDL_Window;
struct wl_proxy;

namespace vpm::display {

class WaylandDialogTypes {
public:
    WaylandDialogTypes() = default;
    ~WaylandDialogTypes();  // lets go of what it made; before SDL disconnects
    WaylandDialogTypes(const WaylandDialogTypes&) = delete;
    WaylandDialogTypes& operator=(const WaylandDialogTypes&) = delete;
    WaylandDialogTypes(WaylandDialogTypes&& other) noexcept;
    WaylandDialogTypes& operator=(WaylandDialogTypes&& other) noexcept;

    // The dialog was just shown, its parent named, and it has no buffer
    // yet. Each show is a new window to mutter (SDL makes a new toplevel,
    // or libdecor maps the old one anew), so this follows each one.
    void shownAsDialog(SDL_Window* window);
    // Before SDL destroys the window.
    void forget(SDL_Window* window);

private:
    void release();

    bool looked_ = false;        // the compositor's globals were read
    wl_proxy* shell_ = nullptr;  // gtk_shell1, where the compositor has it
    std::map<SDL_Window*, wl_proxy*> surfaces_;  // gtk_surface1 of each window
};

}  // namespace vpm::display
