#include "platform/window/window_table.h"

#include <array>
#include <atomic>

#include "platform/window/host.h"
#include "platform/window/window_dc.h"

namespace vpm {

namespace {

constexpr unsigned kSlots = 4096;
// Handles 0..15 are pseudo handles (HWND_DESKTOP, HWND_OBJECT, ...).
constexpr unsigned kFirstHandle = 16;

struct Table {
    std::array<std::unique_ptr<Window>, kSlots> records;
    std::array<std::atomic<HWND>, kSlots> live{};  // the slot's current handle, 0 when free
    std::array<uint16_t, kSlots> generation{};
    unsigned nextSlot = 0;
};

Table& table() {
    // Never destroyed: a drawing thread may still post to a window while
    // the process exits.
    static Table* t = new Table;
    return *t;
}

bool slotOf(HWND hwnd, unsigned* slot) {
    unsigned low = hwnd & 0xFFFFu;
    if (low < kFirstHandle || low >= kFirstHandle + kSlots) return false;
    *slot = low - kFirstHandle;
    return true;
}

}  // namespace

Window* FindWindow(HWND hwnd) {
    unsigned slot;
    if (!slotOf(hwnd, &slot)) return nullptr;
    Table& t = table();
    if (t.live[slot].load(std::memory_order_relaxed) != hwnd) return nullptr;
    return t.records[slot].get();
}

bool IsLiveWindow(HWND hwnd) {
    unsigned slot;
    if (!slotOf(hwnd, &slot)) return false;
    return table().live[slot].load(std::memory_order_acquire) == hwnd;
}

Window* AllocateWindow() {
    Table& t = table();
    for (unsigned n = 0; n < kSlots; n++) {
        unsigned slot = (t.nextSlot + n) % kSlots;
        if (t.records[slot]) continue;
        t.nextSlot = (slot + 1) % kSlots;
        // Generations run 1..0x7FFF so a handle is never a small number and
        // never has its top bit set.
        uint16_t gen = static_cast<uint16_t>(t.generation[slot] % 0x7FFF + 1);
        t.generation[slot] = gen;
        HWND hwnd = (static_cast<HWND>(gen) << 16) | (slot + kFirstHandle);
        t.records[slot] = std::make_unique<Window>();
        t.records[slot]->hwnd = hwnd;
        t.live[slot].store(hwnd, std::memory_order_release);
        return t.records[slot].get();
    }
    return nullptr;
}

void FreeWindow(HWND hwnd) {
    unsigned slot;
    if (!slotOf(hwnd, &slot)) return;
    Table& t = table();
    if (t.live[slot].load(std::memory_order_relaxed) != hwnd) return;
    t.live[slot].store(0, std::memory_order_release);
    // The record goes after the handle is dead, so a destructor that looks
    // the window up (a window DC) finds nothing.
    std::unique_ptr<Window> gone = std::move(t.records[slot]);
}

std::vector<HWND> AllWindows() {
    Table& t = table();
    std::vector<HWND> out;
    for (unsigned slot = 0; slot < kSlots; slot++)
        if (t.records[slot]) out.push_back(t.records[slot]->hwnd);
    return out;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
    for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

HWND TopLevelOf(HWND hwnd) {
    for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent))
        if (w->parent == HWND_DESKTOP) return w->hwnd;
    return 0;
}

}  // namespace vpm
