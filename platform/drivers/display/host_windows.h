// The SDL display's windows and what becomes of them. A window is in one
// of three places:
//
//   live    it is a host, under its id;
//   spare   its host is gone and it is kept, hidden, for the next host of
//           its kind (Wayland, where SDL 2.26 cannot destroy a decorated
//           window safely);
//   going   its host is gone and it is hidden, destroyed once the next
//           poll has pumped everything the server sent (X11: keys typed at
//           it are still in Xlib's queue, and SDL drops the events of a
//           window it no longer knows).
//
// and carries marks that outlive its host while it is kept: its size was
// fixed (minimum = maximum), it is parked (a closed dialog left mapped as
// one pel, with the size it had), it is a dialog of an owner window. A
// window the driver destroys is forgotten, marks and all, and no longer
// anyone's owner.
//
// Only bookkeeping: the driver makes every call of the display library.
// Main thread, like the rest of the driver.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vpm::display {

template <class Window>
class HostWindows {
public:
    using Id = int;
    struct Size {
        int width = 0, height = 0;
    };

    // ---- live ----------------------------------------------------------
    // The window becomes the host `id`, with the size it has fixed or not;
    // a kept window starts afresh: no longer parked, nobody's dialog.
    void add(Id id, Window w, bool fixedSize) {
        live_[id] = w;
        parked_.erase(w);
        owners_.erase(w);
        setFixed(w, fixedSize);
    }
    Window find(Id id) const {
        auto it = live_.find(id);
        return it == live_.end() ? Window{} : it->second;
    }
    // The host a window is, 0 when it is none.
    Id idOf(Window w) const {
        for (const auto& [id, win] : live_)
            if (win == w) return id;
        return 0;
    }
    // The host goes: its window is no longer live (and is returned, empty
    // when there was none), to be kept, let go or destroyed by the caller.
    Window remove(Id id) {
        auto it = live_.find(id);
        if (it == live_.end()) return Window{};
        const Window w = it->second;
        live_.erase(it);
        return w;
    }

    // ---- spare and going ----------------------------------------------
    void keepSpare(Window w) { spare_.push_back(w); }
    // The first kept window that fits, taken out of the spares; empty when
    // none does.
    template <class Fits>
    Window takeSpare(Fits fits) {
        auto it = std::find_if(spare_.begin(), spare_.end(), fits);
        if (it == spare_.end()) return Window{};
        const Window w = *it;
        spare_.erase(it);
        return w;
    }
    void letGoLater(Window w) { going_.push_back(w); }
    // The windows due for destruction now.
    std::vector<Window> takeGoing() { return std::exchange(going_, {}); }
    // At the end of the connection: the windows the driver destroys (live
    // and going ones). Spares are left to the library's own end.
    std::vector<Window> toDestroyAtClose() const {
        std::vector<Window> out;
        for (const auto& [id, w] : live_) out.push_back(w);
        out.insert(out.end(), going_.begin(), going_.end());
        return out;
    }

    // ---- marks ---------------------------------------------------------
    void setFixed(Window w, bool fixedSize) {
        if (fixedSize)
            fixed_.insert(w);
        else
            fixed_.erase(w);
    }
    bool fixedSize(Window w) const { return fixed_.count(w) != 0; }

    void park(Window w, Size before) { parked_[w] = before; }
    bool parked(Window w) const { return parked_.count(w) != 0; }
    // No longer parked; the size it had before, when it was.
    std::optional<Size> unpark(Window w) {
        auto it = parked_.find(w);
        if (it == parked_.end()) return std::nullopt;
        const Size before = it->second;
        parked_.erase(it);
        return before;
    }

    void setOwner(Window dialog, Window owner) { owners_[dialog] = owner; }
    // The window a dialog belongs to; empty when it is nobody's.
    Window ownerOf(Window dialog) const {
        auto it = owners_.find(dialog);
        return it == owners_.end() ? Window{} : it->second;
    }

    // The window was destroyed: nothing of it is left, and the dialogs it
    // owned are nobody's.
    void forget(Window w) {
        std::erase_if(live_, [&](const auto& entry) { return entry.second == w; });
        std::erase(spare_, w);
        std::erase(going_, w);
        fixed_.erase(w);
        parked_.erase(w);
        owners_.erase(w);
        std::erase_if(owners_, [&](const auto& entry) { return entry.second == w; });
    }

private:
    std::map<Id, Window> live_;
    std::vector<Window> spare_;
    std::vector<Window> going_;
    std::set<Window> fixed_;
    std::map<Window, Size> parked_;
    std::map<Window, Window> owners_;
};

}  // namespace vpm::display
