// A table from 32-bit handles to shared objects. Each kind of object has its
// own tag in the high byte, so a handle of one kind passed as another finds
// nothing, and numbers are never reused while the process lives. Lookups
// hand out shared ownership: an object outlives a call that overlaps its
// destruction on another thread.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/types.h"

namespace vpm {

template <typename T>
class HandleTable {
public:
    explicit HandleTable(ULONG tag) : tag_(tag << 24) {}

    // 0 when the table's numbers are used up.
    ULONG add(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ > kMaxIndex) return 0;
        const ULONG handle = tag_ | next_++;
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    std::shared_ptr<T> find(ULONG handle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    // Takes the object out of the table; null when it was not there.
    std::shared_ptr<T> remove(ULONG handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    // Calls f(handle, object) for each entry with the table locked; f must
    // not use this table.
    template <typename F>
    void forEach(F f) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [handle, object] : objects_) f(handle, object);
    }

private:
    static constexpr ULONG kMaxIndex = 0x00FFFFFF;
    const ULONG tag_;
    mutable std::mutex mutex_;
    ULONG next_ = 1;
    std::unordered_map<ULONG, std::shared_ptr<T>> objects_;
};

// The tags of the graphics layer's handle kinds.
constexpr ULONG kDeviceContextTag = 0x0D;
constexpr ULONG kPresentationSpaceTag = 0x05;
constexpr ULONG kBitmapTag = 0x0B;

}  // namespace vpm
