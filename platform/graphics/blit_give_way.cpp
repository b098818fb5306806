#include "platform/graphics/blit_give_way.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/graphics/blit_copy.h"

namespace vpm {

namespace {

// How often one copy made by another thread gives way to the user's thread
// before it holds on to the end: a run keeps copying however busy the
// user's thread keeps the surfaces.
constexpr int kMaxGiveWays = 4;

// Takes a test's hook out of the space, to run it with no lock held.
std::function<void()> TakeHook(PresentationSpace& ps, std::function<void()> PresentationSpace::*hook) {
    std::function<void()> taken;
    std::lock_guard<std::mutex> lock(ps.hookMutex);
    taken.swap(ps.*hook);
    return taken;
}

}  // namespace

// A copy of another thread lets the user's thread in between two bands of
// rows when it waits for either surface, and then starts again from the
// first row once that thread has had the lock: the copy counts as made
// after whatever the user's thread did there, and each of its pels is
// written after it. Without that a paint waits for the rest of a copy of
// the whole window, and the drawing thread, queued for the lock during
// each present, starts its next copy just before a paint asks for the
// lock.
//
// Starting again would cost a run a copy for each paint, and under a
// steady stream of paints the run would hold on to the surface after
// kMaxGiveWays rounds and keep the next paint waiting. But a paint makes
// this very copy: when the copy finds, on coming back, that the space's
// memo says the last copy through it was the same copy from the same
// source, with neither surface written after it, every pel already is
// what it would write (and so for any copy made twice). With only the
// source written since, the copy makes the pieces that changed; a round
// cut short has written the target, and the next one is made whole.
void CopyGivingWay(PresentationSpace& tps, Surface& dst, Surface& src, const CopyGeometry& copy) {
    // Always in the same order (by address), each lock waited for: a
    // lock-and-try-the-other scheme (std::lock) lets go and starts over
    // whenever the other thread holds one of the two, which with a run
    // copying back to back can cost a paint several rounds.
    Surface& first = std::less<Surface*>()(&dst, &src) ? dst : src;
    Surface& second = &first == &dst ? src : dst;
    const bool fromUserThread = IsUserThread();
    std::function<void()> bandHook;
    const std::function<bool()> userWaits = [&] {
        if (bandHook) std::exchange(bandHook, nullptr)();
        return dst.mutex().userWaiting() || src.mutex().userWaiting();
    };
    const std::function<bool()> holdOn;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            if (const std::function<void()> comingBack = TakeHook(tps, &PresentationSpace::copyReturnHook))
                comingBack();
        }
        const bool mayGiveWay = !fromUserThread && attempt < kMaxGiveWays;
        if (mayGiveWay) {
            bandHook = TakeHook(tps, &PresentationSpace::copyBandHook);
            first.mutex().waitWhileUserWaits();
            second.mutex().waitWhileUserWaits();
        }
        std::lock_guard lockFirst(first.mutex());
        std::unique_lock<SurfaceMutex> lockSecond;
        if (&second != &first) lockSecond = std::unique_lock(second.mutex());
        if (&src != &dst && tps.lastCopy.holds(copy, src, dst)) return;
        const std::optional<uint64_t> since =
            &src != &dst ? tps.lastCopy.sourceVersionBehind(copy, src, dst) : std::nullopt;
        const std::shared_ptr<const CopyPlan> plan = tps.lastCopy.planFor(copy, src, dst);
        if (CopyPels(dst, src, *plan, since, mayGiveWay ? userWaits : holdOn)) {
            if (&src != &dst) tps.lastCopy.record(copy, src, dst);
            return;
        }
    }
}

}  // namespace vpm
