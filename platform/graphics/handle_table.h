// A table from 32-bit handles to shared objects. Each kind of object has its
// own tag in the high byte, so a handle of one kind passed as another finds
// nothing, and numbers are never reused while the process lives. Lookups
// hand out shared ownership: an object outlives a call that overlaps its
// destruction on another thread.
#pragma once

#include <atomic>
#include <cstdint>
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
        changes_.fetch_add(1, std::memory_order_release);
        return handle;
    }

    std::shared_ptr<T> find(ULONG handle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    // find for a caller that looks up one handle over and over (a run
    // setting its points one by one): while the table has not changed
    // since this thread's last call, the object that call found is handed
    // out again without the table's lock or a count of its owners, which
    // cost most of such a call. The pointer stays valid until this
    // thread's next findRepeated on this table (the thread holds the
    // object meanwhile); null when the handle finds nothing.
    T* findRepeated(ULONG handle) const {
        thread_local Repeated last;
        if (last.table == this && last.handle == handle &&
            last.changes == changes_.load(std::memory_order_acquire))
            return last.object.get();
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        last.table = this;
        last.handle = handle;
        last.changes = changes_.load(std::memory_order_relaxed);
        last.object = it == objects_.end() ? nullptr : it->second;
        return last.object.get();
    }

    // Takes the object out of the table; null when it was not there.
    std::shared_ptr<T> remove(ULONG handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        changes_.fetch_add(1, std::memory_order_release);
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
    // Counts adds and removes, so a thread can tell its last findRepeated
    // still holds.
    std::atomic<uint64_t> changes_{0};

    struct Repeated {
        const HandleTable* table = nullptr;
        ULONG handle = 0;
        uint64_t changes = 0;
        std::shared_ptr<T> object;
    };
};

// The tags of the graphics layer's handle kinds.
constexpr ULONG kDeviceContextTag = 0x0D;
constexpr ULONG kPresentationSpaceTag = 0x05;
constexpr ULONG kBitmapTag = 0x0B;

}  // namespace vpm
