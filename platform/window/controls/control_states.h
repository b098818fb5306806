// Per-window state of a control class, looked up by handle. Windows live
// on the main thread, so no lock: a control's state is made in WM_CREATE
// and dropped in WM_DESTROY.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/types.h"

namespace vpm {

template <class State>
class ControlStates {
public:
    State* find(HWND hwnd) {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State& create(HWND hwnd) {
        auto& slot = states_[hwnd];
        slot = std::make_unique<State>();
        return *slot;
    }
    void erase(HWND hwnd) { states_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace vpm
