// Clipboard texts (UTF-8) into an entry field (code page 850 bytes).
#include "platform/window/controls/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClipboardText, TakesTheFirstLineAsCodePage850) {
    struct Case {
        const char* utf8;
        std::string cp850;
    };
    const Case cases[] = {
        {"1.125e+005", "1.125e+005"},
        {"\xC6\x92\xE2\x8C\x82", "\x9F\x7F"},  // U+0192 and U+2302
        {"\xC3\xA9t\xC3\xA9", "\x82t\x82"},    // é
        {"0.3\n", "0.3"},
        {"0.3\r\n1.4", "0.3"},
        {"\n1.4", ""},
        {"", ""},
        {"a b", "a b"},
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        ASSERT_TRUE(vpm::Utf8LineToCp850(c.utf8, &out)) << c.utf8;
        EXPECT_EQ(out, c.cp850) << c.utf8;
    }
}

TEST(ClipboardText, RefusesWhatTheFieldCannotHold) {
    const char* refused[] = {
        "\xE2\x82\xAC",   // the euro sign: no byte in the code page
        "1\xE2\x82\xAC",  // even after characters that fit
        "\xE4\xB8\xAD",   // a CJK character
        "1\t2",           // a tab
        "\x7F",           // DEL
        "\xC2\x85",       // a C1 control
        "\xC3",           // cut short
        "\xC0\xAF",       // overlong
        "\xED\xA0\x80",   // a surrogate
        "\xFF",
    };
    for (const char* utf8 : refused) {
        std::string out = "unchanged";
        EXPECT_FALSE(vpm::Utf8LineToCp850(utf8, &out)) << utf8;
        EXPECT_EQ(out, "unchanged") << utf8;
    }
}

TEST(ClipboardText, WhatFollowsTheFirstLineDoesNotMatter) {
    std::string out;
    EXPECT_TRUE(vpm::Utf8LineToCp850("12\n\xE2\x82\xAC", &out));
    EXPECT_EQ(out, "12");
}

}  // namespace
