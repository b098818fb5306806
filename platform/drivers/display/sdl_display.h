// The SDL2 display: real host windows on X11 or Wayland.
//
// Threads
//   main thread     the one that made the message queue. It alone calls SDL,
//                   Xlib and the Wayland client, and every DisplayDriver call
//                   but wake(); the driver's state (sdl_display.cpp) has no
//                   lock, being the main thread's.
//   drawing thread  a run (the program's second thread): draws into the
//                   picture and copies it into the window's surface
//                   (graphics/), never into SDL. Its change marks the host's
//                   Damage, whose listener calls wake().
//   any thread      WinPostMsg (window/message_queue.cpp) calls wake() too.
//   signal handler  SIGTERM, SIGINT, SIGHUP (quit_signals.cpp) raise the same
//                   wake channel, async-signal-safely.
//   audio threads   the tone player's (drivers/audio/tone_player.cpp) opens
//                   the sound device and hands it the tones, which SDL plays
//                   on a thread of its own; nobody else waits for a device.
//   font thread     loads the system font while the display opens
//                   (graphics/text.cpp); waited for at the font's first use
//                   and at shutdown.
//
// Locks
//   Surface::mutex() (graphics/surface_mutex.h)  one per surface: the
//       drawing thread while it draws or copies, the main thread while it
//       paints or builds a frame to present. The main thread asks a copy
//       in progress to give way between bands of rows.
//   the message queue's mutex (window/message_queue.cpp), the main tasks'
//       (window/main_tasks.cpp), the tone player's: each held for a few
//       instructions, never while calling out.
//   None here: wake() is an eventfd (wake_channel.cpp) and touches no
//   library, no window and no state of the driver.
//
// Wake -> present -> shutdown
//   1. wake: another thread changes a surface or posts; wake() raises the
//      eventfd. The main thread, asleep in wait() (poll on the eventfd and
//      the display connection, display_connection.cpp), returns and
//      queues a Wake event.
//   2. present: WinGetMsg (window/message_loop.cpp), out of messages,
//      calls PresentAll (window/host.cpp): per shown host, under the
//      surface's lock (and the overlay's), a Frame of the changed rows goes
//      to present() -> SdlPresenter::copy (sdl_presenter.cpp, frame.cpp:
//      one copy into SDL's pels); the locks go; showPresented() ->
//      SdlPresenter::show puts it on the screen (may wait for the server).
//      Then wait() again, until the next event or the next paced present.
//   3. shutdown: WinDestroyMsgQueue (window/wm.cpp), on the main thread,
//      after the program has waited for its drawing thread: every window
//      and its host go (destroyHost: a window is destroyed, kept spare or
//      left to go after the next pump, host_windows.h), then
//      ShutDownDrivers (drivers/shutdown.cpp): the audio driver lets go of
//      the device first (waiting a bounded time for the tone player), then
//      close() destroys the remaining windows, replaces the connection's
//      state in one step and ends SDL's video. The wake channel and the
//      signal handlers stay for the process: a late wake() is harmless.
#pragma once

#include "platform/drivers/display/display.h"

namespace vpm::display {

// The process's one SDL display driver, made on first use and never
// destroyed.
DisplayDriver& TheSdlDisplay();

}  // namespace vpm::display
