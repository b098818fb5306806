#include <gtest/gtest.h>

#include <set>

#include "platform/graphics/text.h"

using vpm::text::Cp850ToUnicode;
using vpm::text::UnicodeToCp850;

TEST(Cp850Table, EveryByteRoundTripsThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = Cp850ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(UnicodeToCp850(ch), b) << "byte 0x" << std::hex << b;
    }
}

TEST(Cp850Table, NoTwoBytesShareACharacter) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) seen.insert(Cp850ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp850Table, ControlCodesAndAsciiMapToThemselves) {
    for (int b = 0; b < 0x7F; ++b) EXPECT_EQ(Cp850ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
}

// Characters of the code page, as its chart shows them.
TEST(Cp850Table, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char32_t ch;
    };
    const Case cases[] = {
        {0x7F, U'\u2302'},  // house
        {0x9F, U'\u0192'},  // f with hook
        {0x80, U'\u00C7'},  // C cedilla
        {0x81, U'\u00FC'},  // u diaeresis
        {0x9B, U'\u00F8'},  // o stroke
        {0x9E, U'\u00D7'},  // multiplication sign
        {0xA8, U'\u00BF'},  // inverted question mark
        {0xB0, U'\u2591'},  // light shade
        {0xC4, U'\u2500'},  // box horizontal
        {0xCE, U'\u256C'},  // box double cross
        {0xD5, U'\u0131'},  // dotless i
        {0xE1, U'\u00DF'},  // sharp s
        {0xF0, U'\u00AD'},  // soft hyphen
        {0xF2, U'\u2017'},  // double low line
        {0xFE, U'\u25A0'},  // black square
        {0xFF, U'\u00A0'},  // no-break space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp850ToUnicode(c.byte), c.ch) << "byte 0x" << std::hex << int{c.byte};
        EXPECT_EQ(UnicodeToCp850(c.ch), int{c.byte}) << "char U+" << std::hex << static_cast<uint32_t>(c.ch);
    }
}

TEST(Cp850Table, CharactersOutsideTheCodePageHaveNoByte) {
    const char32_t outside[] = {
        U'\u007F',   // DEL: the byte 0x7F shows the house sign instead
        U'\u20AC',   // euro sign
        U'\u0100',   // A macron
        U'\u2303',   // next to the house sign
        U'\u0191',   // next to f with hook
        U'\U000100A0',
        U'\uFFFD',
        static_cast<char32_t>(0x10FFFF),
        static_cast<char32_t>(0x110000),
        static_cast<char32_t>(0xFFFFFFFF),
    };
    for (char32_t ch : outside) EXPECT_EQ(UnicodeToCp850(ch), -1) << "char U+" << std::hex << static_cast<uint32_t>(ch);
}
