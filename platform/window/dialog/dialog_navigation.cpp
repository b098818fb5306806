/*
 * Pure index arithmetic on a list of items, with no window calls. Both searches step through a
 * ring, and going backward is written as a forward step of one less than the ring's size, so the
 * remainder never turns negative.
 */
#include "platform/window/dialog/dialog_navigation.h"

#include "platform/win.h"

namespace vpm {

namespace {

int count(const std::vector<NavigationItem>& items) { return static_cast<int>(items.size()); }

bool isTabStop(const NavigationItem& item) { return item.focusable && (item.style & WS_TABSTOP) != 0; }

}  // namespace

int NextTabStop(const std::vector<NavigationItem>& items, int current, bool backward) {
    int n = count(items);
    if (n == 0) return -1;
    if (current < -1 || current >= n) current = -1;
    int step = backward ? n - 1 : 1;
    // From "before the first" going backward starts at the last item.
    int start = current == -1 ? (backward ? 0 : n - 1) : current;
    // Going backward from 0 among 5 items tries (0 + 4) % 5 = 4 first. At k = n the search is back
    // at its start, so a lone tab stop finds itself.
    for (int k = 1; k <= n; k++) {
        int i = (start + k * step) % n;
        if (isTabStop(items[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

int FirstTabStop(const std::vector<NavigationItem>& items) { return NextTabStop(items, -1, false); }

int NextInGroup(const std::vector<NavigationItem>& items, int current, bool backward) {
    int n = count(items);
    if (current < 0 || current >= n) return -1;
    int first = current;
    while (first > 0 && !(items[static_cast<size_t>(first)].style & WS_GROUP)) first--;
    int end = current + 1;
    while (end < n && !(items[static_cast<size_t>(end)].style & WS_GROUP)) end++;
    // With a group of items 3 to 6 and current 3, going backward tries 3 + (0 + 3) % 4 = 6 first.
    // A group of one gives step 0, but the loop then does not run.
    int size = end - first;
    int step = backward ? size - 1 : 1;
    for (int k = 1; k < size; k++) {
        int i = first + (current - first + k * step) % size;
        if (items[static_cast<size_t>(i)].focusable) return i;
    }
    return current;
}

}  // namespace vpm
