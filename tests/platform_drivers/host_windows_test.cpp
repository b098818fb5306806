// The SDL display's window lifetimes, on stand-in windows: what a host
// that goes leaves behind, which marks a kept window carries to its next
// host, and that a destroyed window is forgotten everywhere.
#include <gtest/gtest.h>

#include "platform/drivers/display/host_windows.h"

namespace {

struct FakeWindow {
    int kind = 0;
};
using Windows = vpm::display::HostWindows<FakeWindow*>;

TEST(HostWindows, LiveHostsAreFoundByIdAndByWindowUntilTheyGo) {
    FakeWindow a, b;
    Windows w;
    w.add(1, &a, false);
    w.add(2, &b, true);
    EXPECT_EQ(w.find(1), &a);
    EXPECT_EQ(w.idOf(&b), 2);
    EXPECT_TRUE(w.fixedSize(&b));
    EXPECT_FALSE(w.fixedSize(&a));
    EXPECT_EQ(w.remove(1), &a);
    EXPECT_EQ(w.find(1), nullptr);
    EXPECT_EQ(w.idOf(&a), 0);
    EXPECT_EQ(w.remove(1), nullptr) << "a host goes once";
    EXPECT_EQ(w.find(3), nullptr);
}

// A spare goes to the first new host it fits; a window let go waits for
// the next pump and is handed out once.
TEST(HostWindows, SparesAreTakenByKindAndGoingWindowsOnce) {
    FakeWindow plain{1}, dialog{2}, other{2};
    Windows w;
    w.keepSpare(&plain);
    w.keepSpare(&dialog);
    w.keepSpare(&other);
    auto ofKind = [](int kind) { return [kind](FakeWindow* f) { return f->kind == kind; }; };
    EXPECT_EQ(w.takeSpare(ofKind(2)), &dialog);
    EXPECT_EQ(w.takeSpare(ofKind(2)), &other);
    EXPECT_EQ(w.takeSpare(ofKind(2)), nullptr);
    EXPECT_EQ(w.takeSpare(ofKind(1)), &plain);

    FakeWindow x, y;
    w.letGoLater(&x);
    w.letGoLater(&y);
    EXPECT_EQ(w.takeGoing(), (std::vector<FakeWindow*>{&x, &y}));
    EXPECT_TRUE(w.takeGoing().empty());
}

// A kept window keeps its fixed size and its parking while it is spare;
// a new host of it starts unparked and nobody's dialog, with the size
// the new host asks for.
TEST(HostWindows, AKeptWindowsNextHostStartsAfresh) {
    FakeWindow main, dialog;
    Windows w;
    w.add(1, &main, false);
    w.add(2, &dialog, true);
    w.setOwner(&dialog, &main);
    w.park(&dialog, {200, 120});
    EXPECT_EQ(w.ownerOf(&dialog), &main);
    ASSERT_TRUE(w.parked(&dialog));

    w.keepSpare(w.remove(2));
    EXPECT_TRUE(w.fixedSize(&dialog)) << "the old limits still hold while it is kept";
    EXPECT_TRUE(w.parked(&dialog));
    EXPECT_EQ(w.takeSpare([](FakeWindow*) { return true; }), &dialog);
    w.add(3, &dialog, false);
    EXPECT_FALSE(w.parked(&dialog));
    EXPECT_EQ(w.ownerOf(&dialog), nullptr);
    EXPECT_FALSE(w.fixedSize(&dialog));
}

TEST(HostWindows, UnparkingGivesTheSizeBeforeOnce) {
    FakeWindow dialog;
    Windows w;
    EXPECT_FALSE(w.unpark(&dialog).has_value());
    w.park(&dialog, {160, 90});
    const auto before = w.unpark(&dialog);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->width, 160);
    EXPECT_EQ(before->height, 90);
    EXPECT_FALSE(w.parked(&dialog));
    EXPECT_FALSE(w.unpark(&dialog).has_value());
}

// A destroyed window leaves nothing: not as a host, spare or going, not
// its marks, and not as the owner of its dialogs.
TEST(HostWindows, ADestroyedWindowIsForgottenEverywhere) {
    FakeWindow main, dialog, spare, going;
    Windows w;
    w.add(1, &main, true);
    w.add(2, &dialog, false);
    w.setOwner(&dialog, &main);
    w.setOwner(&spare, &main);
    w.park(&main, {1, 1});
    w.keepSpare(&spare);
    w.letGoLater(&going);

    w.forget(&main);
    EXPECT_EQ(w.find(1), nullptr);
    EXPECT_FALSE(w.fixedSize(&main));
    EXPECT_FALSE(w.parked(&main));
    EXPECT_EQ(w.ownerOf(&dialog), nullptr);
    EXPECT_EQ(w.ownerOf(&spare), nullptr);

    w.forget(&spare);
    w.forget(&going);
    EXPECT_EQ(w.takeSpare([](FakeWindow*) { return true; }), nullptr);
    EXPECT_TRUE(w.takeGoing().empty());
    EXPECT_EQ(w.toDestroyAtClose(), std::vector<FakeWindow*>{&dialog});
}

// At the end of a connection the driver destroys the live windows and
// those waiting to go; spares are left to the library.
TEST(HostWindows, CloseDestroysLiveAndGoingWindowsOnly) {
    FakeWindow live1, live2, spare, going;
    Windows w;
    w.add(5, &live1, false);
    w.add(7, &live2, false);
    w.keepSpare(&spare);
    w.letGoLater(&going);
    EXPECT_EQ(w.toDestroyAtClose(), (std::vector<FakeWindow*>{&live1, &live2, &going}));
}

}  // namespace
