// The dialog template parser on damaged bytes: every fault is a clean
// false, nothing outside the bytes is read (the buffers are exact-size heap
// copies, so AddressSanitizer sees any overread), and the output is only
// written on success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "le_bytes.h"
#include "platform/window/resources.h"

namespace {

std::vector<uint8_t> Dialog100() {
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(vpm::FindResource(RT_DIALOG, 100, &data, &size));
    if (!data) return {};
    return std::vector<uint8_t>(data, data + size);
}

vpm::DialogTemplateDef Sentinel() {
    vpm::DialogTemplateDef def;
    def.codepage = 4242;
    def.items.resize(1);
    def.items[0].text = "sentinel";
    return def;
}

bool IsSentinel(const vpm::DialogTemplateDef& def) {
    return def.codepage == 4242 && def.items.size() == 1 && def.items[0].text == "sentinel";
}

constexpr size_t kItem0 = 14, kItemSize = 30;
size_t Item(size_t i) { return kItem0 + i * kItemSize; }

TEST(MalformedDialog, EveryTruncationIsRejected) {
    const std::vector<uint8_t> full = Dialog100();
    ASSERT_FALSE(full.empty());
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
        vpm::DialogTemplateDef def = Sentinel();
        EXPECT_FALSE(vpm::ParseDialogTemplate(cut.data(), cut.size(), &def));
        if (n >= 2) {
            // Also with a cbTemplate that agrees with the cut: then the
            // items' own offsets point past the end.
            restest::PutU16(cut, 0, static_cast<uint16_t>(n));
            EXPECT_FALSE(vpm::ParseDialogTemplate(cut.data(), cut.size(), &def));
        }
        EXPECT_TRUE(IsSentinel(def));
    }
}

struct Damage {
    const char* name;
    size_t at;
    uint16_t value;
};

// Dialog 100 has 14 items; its text area starts at 14 + 14 * 30 = 434.
const Damage kDamage[] = {
    {"cbTemplate below the header", 0, 13},
    {"cbTemplate larger than the bytes", 0, 536},
    {"first item inside the header", 6, 0},
    {"first item past the end", 6, 530},
    {"focus item past the last item", 10, 14},
    {"frame claims one child more", Item(0) + 2, 14},
    {"a control claims a child", Item(13) + 2, 1},
    {"text offset past the end", Item(1) + 10, 535},
    {"text offset at 0xFFFE", Item(1) + 10, 0xFFFE},
    {"text length past the end", Item(13) + 8, 7},
    {"text length huge", Item(1) + 8, 0xFFFF},
    {"text without its zero byte", Item(1) + 8, 17},
    {"class name past the end", Item(1) + 4, 600},
    {"class name running into the header", Item(1) + 4, 3},  // offClassName 5: a zero at 7, none at 8
    {"control data offset at the end", Item(0) + 28, 535},
    {"control data offset past the end", Item(0) + 28, 0xFFFE},
    {"presentation parameters past the end", Item(4) + 26, 600},
};

TEST(MalformedDialog, DamagedFieldsAreRejected) {
    const std::vector<uint8_t> good = Dialog100();
    ASSERT_FALSE(good.empty());
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> b = good;
        restest::PutU16(b, d.at, d.value);
        vpm::DialogTemplateDef def = Sentinel();
        EXPECT_FALSE(vpm::ParseDialogTemplate(b.data(), b.size(), &def));
        EXPECT_TRUE(IsSentinel(def));
    }
}

TEST(MalformedDialog, ZeroByteInsideATextIsRejected) {
    std::vector<uint8_t> b = Dialog100();
    ASSERT_FALSE(b.empty());
    const size_t offText = restest::U16(b, Item(1) + 10);  // "Duffing Oscillator"
    b.at(offText + 3) = 0;
    vpm::DialogTemplateDef def;
    EXPECT_FALSE(vpm::ParseDialogTemplate(b.data(), b.size(), &def));
}

TEST(MalformedDialog, WellFormedVariationsAreAccepted) {
    // The parser is not merely refusing everything that differs.
    std::vector<uint8_t> b = Dialog100();
    ASSERT_FALSE(b.empty());
    restest::PutU16(b, 10, 8);  // focus on the first entry field
    std::vector<uint8_t> padded = b;
    padded.resize(b.size() + 16, 0xAA);  // bytes beyond cbTemplate are not the template's
    for (const std::vector<uint8_t>* v : {&b, &padded}) {
        vpm::DialogTemplateDef def;
        ASSERT_TRUE(vpm::ParseDialogTemplate(v->data(), v->size(), &def));
        EXPECT_EQ(def.focusItem, 8);
        ASSERT_EQ(def.items.size(), 14u);
        EXPECT_EQ(def.items[13].text, "Cancel");
    }
}

TEST(MalformedDialog, AnyOneDamagedByteIsAResultNotACrash) {
    const std::vector<uint8_t> good = Dialog100();
    ASSERT_FALSE(good.empty());
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(good[at] + 1)}) {
            std::vector<uint8_t> b = good;
            b[at] = value;
            vpm::DialogTemplateDef def = Sentinel();
            if (!vpm::ParseDialogTemplate(b.data(), b.size(), &def)) {
                EXPECT_TRUE(IsSentinel(def)) << "byte " << at;
            } else {
                EXPECT_FALSE(def.items.empty()) << "byte " << at;
            }
        }
    }
}

TEST(MalformedDialog, NullArgumentsAreRejected) {
    std::vector<uint8_t> b = Dialog100();
    vpm::DialogTemplateDef def;
    EXPECT_FALSE(vpm::ParseDialogTemplate(nullptr, b.size(), &def));
    EXPECT_FALSE(vpm::ParseDialogTemplate(b.data(), b.size(), nullptr));
}

}  // namespace
