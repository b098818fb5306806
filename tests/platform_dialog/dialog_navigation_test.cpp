// Where Tab, Shift+Tab and the arrow keys move the focus in a dialog.
#include "platform/window/dialog/dialog_navigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win.h"

using vpm::NavigationItem;

namespace {

// A label is visible but cannot take the focus, whatever style bits it is given; item() below
// differs only in that flag.
NavigationItem label(ULONG style = 0) { return {static_cast<ULONG>(WS_VISIBLE | style), false}; }
NavigationItem item(ULONG style) { return {static_cast<ULONG>(WS_VISIBLE | style), true}; }

// The items of the four-field dialog: a heading that starts the first
// group, six labels, four entry fields (the first starts a group), then
// OK (starting the button group) and Cancel.
std::vector<NavigationItem> fourFields() {
    // The tests rely on these indexes: 0 to 6 are the heading and labels, 7 to 10 the fields, 11
    // is OK and 12 Cancel.
    return {label(WS_GROUP),  label(),          label(),          label(),
            label(),          label(),          label(),          item(WS_GROUP | WS_TABSTOP),
            item(WS_TABSTOP), item(WS_TABSTOP), item(WS_TABSTOP), item(WS_GROUP | WS_TABSTOP),
            item(WS_TABSTOP)};
}

// The one-field dialog: the field's group runs on through both buttons.
std::vector<NavigationItem> oneField() {
    // Indexes 0 to 3 are labels, 4 is the field, 5 and 6 are the buttons. Neither button has
    // WS_GROUP, so nothing ends the group begun at 4.
    return {label(WS_GROUP),  label(),         label(), label(), item(WS_GROUP | WS_TABSTOP),
            item(WS_TABSTOP), item(WS_TABSTOP)};
}

// Follows `steps` moves from `start`.
std::vector<int> walk(int (*next)(const std::vector<NavigationItem>&, int, bool),
                      const std::vector<NavigationItem>& items, int start, bool backward, int steps) {
    std::vector<int> seen;
    int at = start;
    // Each result becomes the next starting point; `start` itself is not recorded.
    for (int i = 0; i < steps; i++) seen.push_back(at = next(items, at, backward));
    return seen;
}

TEST(DialogNavigation, FirstTabStopIsTheFirstEntryField) {
    EXPECT_EQ(vpm::FirstTabStop(fourFields()), 7);
    EXPECT_EQ(vpm::FirstTabStop(oneField()), 4);
}

TEST(DialogNavigation, TabRunsThroughTheTabStopsInItemOrderAndWraps) {
    // There are six tab stops, so the sixth step comes back to 7 and the seventh repeats the
    // first.
    EXPECT_EQ(walk(vpm::NextTabStop, fourFields(), 7, false, 7), (std::vector<int>{8, 9, 10, 11, 12, 7, 8}));
    EXPECT_EQ(walk(vpm::NextTabStop, fourFields(), 7, true, 7), (std::vector<int>{12, 11, 10, 9, 8, 7, 12}));
}

TEST(DialogNavigation, TabFromNowhereStartsAtAnEnd) {
    EXPECT_EQ(vpm::NextTabStop(fourFields(), -1, false), 7);
    // Going backward from nowhere enters at the last tab stop, Cancel.
    EXPECT_EQ(vpm::NextTabStop(fourFields(), -1, true), 12);
    EXPECT_EQ(vpm::NextTabStop(fourFields(), 99, false), 7) << "out of range counts as nowhere";
}

TEST(DialogNavigation, ArrowsStayInTheGroup) {
    auto items = fourFields();
    // A group runs from an item with WS_GROUP up to the item before the next one, here 7 to 10, so
    // the fourth step wraps to 7 and does not reach OK.
    EXPECT_EQ(walk(vpm::NextInGroup, items, 7, false, 5), (std::vector<int>{8, 9, 10, 7, 8}));
    EXPECT_EQ(walk(vpm::NextInGroup, items, 7, true, 2), (std::vector<int>{10, 9}));
    // The last group has no WS_GROUP after it and ends with the list.
    EXPECT_EQ(walk(vpm::NextInGroup, items, 11, false, 2), (std::vector<int>{12, 11}));
    EXPECT_EQ(walk(vpm::NextInGroup, items, 12, true, 2), (std::vector<int>{11, 12}));
}

TEST(DialogNavigation, AGroupWithoutAStartOfItsOwnRunsOn) {
    EXPECT_EQ(walk(vpm::NextInGroup, oneField(), 4, false, 3), (std::vector<int>{5, 6, 4}));
    EXPECT_EQ(walk(vpm::NextInGroup, oneField(), 4, true, 3), (std::vector<int>{6, 5, 4}));
}

TEST(DialogNavigation, ItemsBeforeTheFirstGroupFormAGroup) {
    // Items 0 and 1 stand before any WS_GROUP. They wrap between themselves and do not run into
    // the group that starts at 2.
    std::vector<NavigationItem> items = {item(WS_TABSTOP), item(0), item(WS_GROUP | WS_TABSTOP), item(0)};
    EXPECT_EQ(vpm::NextInGroup(items, 0, false), 1);
    EXPECT_EQ(vpm::NextInGroup(items, 1, false), 0);
    EXPECT_EQ(vpm::NextInGroup(items, 2, false), 3);
    EXPECT_EQ(vpm::NextInGroup(items, 3, false), 2);
}

TEST(DialogNavigation, ItemsThatCannotTakeTheFocusAreSkipped) {
    auto items = fourFields();
    items[8].focusable = false;   // a disabled field
    items[12].focusable = false;  // a hidden button
    // Tab passes over 8 and, at the end, over 12, so 11 is followed by 7.
    EXPECT_EQ(walk(vpm::NextTabStop, items, 7, false, 4), (std::vector<int>{9, 10, 11, 7}));
    EXPECT_EQ(vpm::NextInGroup(items, 7, false), 9);
    // Cancel, the only other item of the group, is out, so the search comes round to its own start
    // and returns that, not -1.
    EXPECT_EQ(vpm::NextInGroup(items, 11, false), 11) << "alone in its group";
    items[7].focusable = false;
    // With 7 switched off as well as 8, the first stop left is 9.
    EXPECT_EQ(vpm::FirstTabStop(items), 9);
}

TEST(DialogNavigation, DegenerateLists) {
    std::vector<NavigationItem> none;
    EXPECT_EQ(vpm::FirstTabStop(none), -1);
    EXPECT_EQ(vpm::NextTabStop(none, 0, false), -1);
    EXPECT_EQ(vpm::NextInGroup(none, 0, false), -1);
    // The second label has WS_TABSTOP but cannot take the focus; the style alone does not make it
    // a stop.
    std::vector<NavigationItem> labels = {label(WS_GROUP), label(WS_TABSTOP)};
    EXPECT_EQ(vpm::FirstTabStop(labels), -1);
    EXPECT_EQ(vpm::NextTabStop(labels, 1, true), -1);
    std::vector<NavigationItem> single = {item(WS_TABSTOP)};
    // A lone item is its own successor in both kinds of move.
    EXPECT_EQ(vpm::NextTabStop(single, 0, false), 0);
    EXPECT_EQ(vpm::NextInGroup(single, 0, true), 0);
    // An index outside the list belongs to no group, so the answer is -1, whereas NextTabStop
    // treats such an index as a start from nowhere.
    EXPECT_EQ(vpm::NextInGroup(single, 1, false), -1);
    EXPECT_EQ(vpm::NextInGroup(single, -1, false), -1);
}

}  // namespace
