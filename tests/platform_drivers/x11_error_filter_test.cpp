// Which X errors the filter drops: those about windows we destroyed, and
// those of questions about a window that has vanished.
// (The filter at work on a real server is tested with the end-to-end tests.)
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/Xproto.h>

#include <string>

#include "platform/drivers/display/x11_error_filter.h"

namespace {

using vpm::display::x11::IsErrorAboutGoneWindow;
using vpm::display::x11::WindowGoing;

struct ErrorCase {
    const char* name;
    int errorCode;
    // Picks which of two ids the error names: the one reported through WindowGoing, or its
    // neighbour that never was.
    bool aboutGoneWindow;
    bool dropped;
};

class X11ErrorFilter : public ::testing::TestWithParam<ErrorCase> {};

// Both conditions must hold: the id was reported as going, and the code is BadWindow or
// BadDrawable. BadAccess or BadMatch on a gone id is still passed on.
TEST_P(X11ErrorFilter, DropsOnlyWindowErrorsAboutGoneWindows) {
    const ErrorCase& c = GetParam();
    const unsigned long gone = 0x00A00001ul;
    const unsigned long alive = 0x00A00002ul;
    // The ids are remembered outside the fixture, so they last across cases run in one process;
    // reporting the same id again must not change the answer.
    WindowGoing(gone);
    EXPECT_EQ(IsErrorAboutGoneWindow(c.errorCode, c.aboutGoneWindow ? gone : alive), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11ErrorFilter,
                         ::testing::Values(ErrorCase{"BadWindowOnGoneWindow", BadWindow, true, true},
                                           ErrorCase{"BadDrawableOnGoneWindow", BadDrawable, true, true},
                                           ErrorCase{"BadWindowOnLiveWindow", BadWindow, false, false},
                                           ErrorCase{"BadAccessOnGoneWindow", BadAccess, true, false},
                                           ErrorCase{"BadMatchOnGoneWindow", BadMatch, true, false},
                                           ErrorCase{"BadValueOnLiveWindow", BadValue, false, false}),
                         [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

// No window id here: the second check has only the error code and the request code to go by, since
// a window that others destroyed was never reported to WindowGoing.
struct QueryCase {
    const char* name;
    int errorCode;
    int requestCode;
    bool dropped;
};

class X11ErrorFilterQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(X11ErrorFilterQueries, DropsOnlyQuestionsAboutAVanishedWindow) {
    const QueryCase& c = GetParam();
    EXPECT_EQ(vpm::display::x11::IsQueryOfAVanishedWindow(c.errorCode, c.requestCode), c.dropped);
}

// The error must be BadWindow or BadDrawable and the request one that merely reads. GetGeometry is
// paired with BadDrawable because it takes any drawable, not just a window.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11ErrorFilterQueries,
    ::testing::Values(QueryCase{"TranslateCoordsBadWindow", BadWindow, X_TranslateCoords, true},
                      QueryCase{"QueryTreeBadWindow", BadWindow, X_QueryTree, true},
                      QueryCase{"GetGeometryBadDrawable", BadDrawable, X_GetGeometry, true},
                      QueryCase{"GetWindowAttributesBadWindow", BadWindow, X_GetWindowAttributes, true},
                      QueryCase{"GetPropertyBadWindow", BadWindow, X_GetProperty, true},
                      // Requests that change something still reach the old handler.
                      QueryCase{"SendEventBadWindow", BadWindow, X_SendEvent, false},
                      QueryCase{"ConfigureWindowBadWindow", BadWindow, X_ConfigureWindow, false},
                      QueryCase{"ChangePropertyBadWindow", BadWindow, X_ChangeProperty, false},
                      // Other errors of a question are about something else.
                      QueryCase{"GetPropertyBadAtom", BadAtom, X_GetProperty, false},
                      QueryCase{"TranslateCoordsBadMatch", BadMatch, X_TranslateCoords, false}),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

TEST(X11ErrorFilterMemory, NoIdIsZeroAndTheOldestIdsAreForgotten) {
    // Zero is X's None and names no window, so reporting it must not make later errors with id 0
    // count as being about a gone window.
    WindowGoing(0);
    EXPECT_FALSE(IsErrorAboutGoneWindow(BadWindow, 0));
    const unsigned long first = 0x00B00000ul;
    // Consecutive ids, clear of the 0x00A0000x ones used above. 5000 must stay larger than the
    // number of ids remembered, or the first would not be pushed out; raise it if that limit
    // grows.
    for (unsigned long i = 0; i < 5000; i++) WindowGoing(first + i);
    EXPECT_FALSE(IsErrorAboutGoneWindow(BadWindow, first)) << "memory stays bounded";
    // The newest id, 0x00B01387, must survive: forgetting starts from the oldest.
    EXPECT_TRUE(IsErrorAboutGoneWindow(BadWindow, first + 4999));
}

}  // namespace
