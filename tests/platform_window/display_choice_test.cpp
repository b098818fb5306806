// The SDL driver's pure pieces: which video driver it asks for, the line it
// prints without a display, and the key translation.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/drivers/display/sdl_keys.h"
#include "platform/drivers/display/video_choice.h"
#include "platform/win.h"

namespace {

using vpm::display::Event;
using vpm::display::KeyModifiers;
using vpm::display::NoDisplayMessage;
using vpm::display::TranslateKeyCode;
using vpm::display::VideoDriverCandidates;

// One environment with the drivers expected for it. Null and the empty string are kept apart as
// inputs, though both must count as not set.
struct ChoiceCase {
    const char* name;
    const char* wayland;  // WAYLAND_DISPLAY, null when unset
    const char* x11;      // DISPLAY, null when unset
    std::vector<std::string> expected;
};

// Streaming a null char pointer is undefined, hence the branch; the quotes let an empty value be
// told from an unset one.
void PrintVariable(const char* value, std::ostream* os) {
    if (value) *os << '"' << value << '"';
    else *os << "unset";
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name << " (WAYLAND_DISPLAY ";
    PrintVariable(c.wayland, os);
    *os << ", DISPLAY ";
    PrintVariable(c.x11, os);
    *os << ")";
}

class VideoChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(VideoChoice, NamesTheDriversToTryInOrder) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(VideoDriverCandidates(c.wayland, c.x11), c.expected);
}

// Wayland comes before X11 when both are set, and with neither the list is empty. The name of a
// case becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Environments, VideoChoice,
    ::testing::Values(ChoiceCase{"Both", "wayland-0", ":0", {"wayland", "x11"}},
                      ChoiceCase{"WaylandOnly", "wayland-0", nullptr, {"wayland"}},
                      ChoiceCase{"WaylandAndEmptyDisplay", "wayland-0", "", {"wayland"}},
                      ChoiceCase{"X11Only", nullptr, ":1", {"x11"}},
                      ChoiceCase{"X11AndEmptyWayland", "", ":1", {"x11"}}, ChoiceCase{"Neither", nullptr, nullptr, {}},
                      ChoiceCase{"BothEmpty", "", "", {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& env) { return std::string(env.param.name); });

TEST(NoDisplayLine, NamesWhatIsMissingOnOneLine) {
    EXPECT_EQ(NoDisplayMessage(nullptr, nullptr, "whatever"),
              "vortane: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)");
    std::string withError = NoDisplayMessage(nullptr, ":9", "Couldn't open X11 display\nsecond line");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(withError.rfind("vortane: cannot open a display (DISPLAY=:9)", 0), 0u) << withError;
    // The driver's error has two lines; the message must keep the first and carry no line break.
    EXPECT_EQ(withError.find('\n'), std::string::npos);
    EXPECT_NE(withError.find("Couldn't open X11 display"), std::string::npos);
    std::string both = NoDisplayMessage("wayland-1", ":0", "");
    EXPECT_NE(both.find("WAYLAND_DISPLAY=wayland-1"), std::string::npos);
    // Cannot match inside WAYLAND_DISPLAY=wayland-1, because the value searched for is different.
    EXPECT_NE(both.find("DISPLAY=:0"), std::string::npos);
}

TEST(KeyTranslation, PrintableKeysAloneAreLeftToTextInput) {
    Event e;
    // False means that no key event is made: the character is left to text input, so its text must
    // not be suppressed either.
    EXPECT_FALSE(TranslateKeyCode('t', KeyModifiers{}, true, false, &e));
    EXPECT_FALSE(TranslateKeyCode(' ', KeyModifiers{true, false, false}, true, false, &e));
    EXPECT_FALSE(vpm::display::TextSuppressed(KeyModifiers{true, false, false}));
}

TEST(KeyTranslation, AltOrCtrlWithALetterIsAKeyAndItsTextIsSuppressed) {
    Event e;
    KeyModifiers alt;
    alt.leftAlt = true;
    ASSERT_TRUE(TranslateKeyCode('t', alt, true, false, &e));
    EXPECT_EQ(e.ch, 't');
    // The key is described by its character, so no virtual key is given.
    EXPECT_EQ(e.vk, 0);
    EXPECT_EQ(e.kc, KC_ALT);
    EXPECT_TRUE(vpm::display::TextSuppressed(alt));
    KeyModifiers ctrlShift;
    ctrlShift.ctrl = true;
    ctrlShift.shift = true;
    ASSERT_TRUE(TranslateKeyCode('v', ctrlShift, true, false, &e));
    // Shift is applied to the character itself: 'v' arrives as 'V', and KC_SHIFT is reported too.
    EXPECT_EQ(e.ch, 'V');
    EXPECT_EQ(e.kc, KC_CTRL | KC_SHIFT);
}

TEST(KeyTranslation, KeysWithoutCharactersBecomeVirtualKeys) {
    // SDL's key codes of these keys are their ASCII control codes.
    struct Case {
        int sym;
        USHORT vk;
    } cases[] = {{'\r', VK_NEWLINE}, {'\t', VK_TAB}, {'\x1B', VK_ESC}, {'\b', VK_BACKSPACE}, {'\x7F', VK_DELETE}};
    for (const Case& c : cases) {
        // A fresh event for each key, so that a value left by the one before cannot satisfy the
        // checks.
        Event e;
        ASSERT_TRUE(TranslateKeyCode(c.sym, KeyModifiers{}, true, true, &e)) << c.sym;
        EXPECT_EQ(e.vk, c.vk) << c.sym;
        EXPECT_TRUE(e.repeat);
        EXPECT_TRUE(e.down);
    }
    Event up;
    // Letting go of a key is translated as well, with down cleared.
    ASSERT_TRUE(TranslateKeyCode('\r', KeyModifiers{}, false, false, &up));
    EXPECT_FALSE(up.down);
}

}  // namespace
