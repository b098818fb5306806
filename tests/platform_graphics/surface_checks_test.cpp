// The rules a surface's callers must keep end the process, in the builds
// that compile the checks in (the sanitizer builds), at the call that
// breaks them: not as a wrong pel later, or a deadlock.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "platform/graphics/checked.h"
#include "platform/graphics/surface.h"

namespace {

using vpm::PelRect;
using vpm::Surface;

TEST(SurfaceChecks, ABrokenRuleEndsTheProcessWithTheRule) {
    if (!VPM_CHECKS) GTEST_SKIP() << "checks are not compiled into this build";
    // The threadsafe style starts the test binary anew for each death test instead of only
    // forking, so the child has no locks or threads left over from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void(Surface&)> breakIt;  // the surface's lock is not held
    };
    const Case cases[] = {
        {"a pel set without the lock", [](Surface& s) { vpm::SetPel(s, 1, 1, 0); }},
        {"a row read without the lock", [](Surface& s) { (void)s.readRow(0); }},
        {"a row past the last one",
         [](Surface& s) {
             std::lock_guard lock(s.mutex());
             (void)s.row(s.height());
         }},
        {"a pel past the right edge",
         [](Surface& s) {
             std::lock_guard lock(s.mutex());
             // Columns run from 0 to width - 1, so on the 4 pel wide surface used below x = 4 is
             // the first one refused.
             s.setDevicePel(s.width(), 0, 0);
         }},
        {"a pel off the surface marked changed",
         [](Surface& s) {
             std::lock_guard lock(s.mutex());
             s.markPelDirty(-1, 0);
         }},
        {"the view with a fill waiting",
         [](Surface& s) {
             std::lock_guard lock(s.mutex());
             s.fillLater(PelRect{0, 0, 2, 2}, 0xFF0000);
             (void)s.view();
         }},
        {"a row of the view that is not in memory",
         [](Surface& s) {
             // A new surface keeps its one colour unwritten, so no row is in memory yet and even
             // row 0 breaks the rule.
             std::lock_guard lock(s.mutex());
             (void)s.view().row(0);
         }},
        {"the lock asked for again by its holder",
         [](Surface& s) {
             std::lock_guard lock(s.mutex());
             s.mutex().lock();
         }},
        {"a damage listener that takes the surface's lock",
         [](Surface& s) {
             vpm::Damage damage;
             damage.setListener([&] { std::lock_guard again(s.mutex()); });
             std::lock_guard lock(s.mutex());
             s.attachDamage(&damage);
             // The first mark makes the empty damage grow, which calls the listener on this thread
             // while it holds the lock.
             s.markDirty(PelRect{0, 0, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surface is made inside the statement, so it lives in the child process and each case
        // starts from a fresh one. The child must die and its stderr must match the text; the loop
        // then goes on in the parent.
        EXPECT_DEATH(
            {
                Surface s(4, 3, 0x123456);
                c.breakIt(s);
            },
            "broken rule");
    }
}

}  // namespace
