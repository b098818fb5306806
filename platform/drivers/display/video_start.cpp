#include "platform/drivers/display/video_start.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/base/process_limits.h"
#include "platform/drivers/display/wayland_server_probe.h"
#include "platform/drivers/display/x11_server_probe.h"

namespace vpm::display {

namespace {

// How long a server may take to answer a connection. Any live one answers
// in milliseconds, a busy machine's in well under a second.
constexpr std::chrono::seconds kPatience{5};

// Between the tries at an X server that dropped the connection: a reset
// takes a moment.
constexpr int kResetDelaysMs[] = {50, 100, 200, 400, 800};

constexpr int kLibraryDescriptors = 2;

std::string NoAnswer(const char* what) {
    return std::string("the ") + what + " accepted the connection and did not answer it in " +
           std::to_string(kPatience.count()) + " s";
}

bool InitSdl(const std::string& driver, std::string* error) {
    // Named explicitly: SDL must never fall back to an off-screen driver
    // on its own.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    // SDL's words ("x11 not available") hide the one cause a server that
    // has just answered leaves: no descriptors for the library's
    // connections (X11 makes two).
    *error = FreeDescriptors(kLibraryDescriptors) < kLibraryDescriptors ? std::strerror(EMFILE) : SDL_GetError();
    return false;
}

bool StartX11(std::string* error) {
    for (size_t attempt = 0;; ++attempt) {
        // Kept open until SDL has connected: a server with no client left
        // would reset when it closed, and drop SDL's connection.
        x11::ServerCheck check = x11::CheckX11Server(std::getenv("DISPLAY"), kPatience);
        switch (check.answer()) {
        case ServerAnswer::Accepted:
        case ServerAnswer::Unknown:
            return InitSdl("x11", error);
        case ServerAnswer::Refused:
            if (!check.authoritative()) return InitSdl("x11", error);
            *error = check.reason().empty() ? "the X server refused the connection" : check.reason();
            return false;
        case ServerAnswer::Silent:
            *error = NoAnswer("X server");
            return false;
        case ServerAnswer::Unreachable:
            *error = check.reason();
            return false;
        case ServerAnswer::Dropped:
            *error = "the X server closed the connection without answering it";
            break;
        }
        if (attempt == std::size(kResetDelaysMs)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kResetDelaysMs[attempt]));
    }
}

bool StartWayland(std::string* error) {
    const WaylandCheck check = CheckWaylandServer(kPatience);
    switch (check.answer) {
    case ServerAnswer::Accepted:
    case ServerAnswer::Unknown:
        return InitSdl("wayland", error);
    case ServerAnswer::Silent:
        *error = NoAnswer("Wayland compositor");
        return false;
    case ServerAnswer::Dropped:
        *error = "the Wayland compositor closed the connection without answering it";
        return false;
    case ServerAnswer::Refused:
    case ServerAnswer::Unreachable:
        *error = check.reason;
        return false;
    }
    return false;
}

}  // namespace

bool StartVideoSubsystem(const std::string& driver, std::string* error) {
    if (driver == "x11") return StartX11(error);
    if (driver == "wayland") return StartWayland(error);
    return InitSdl(driver, error);
}

}  // namespace vpm::display
