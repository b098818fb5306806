// The repeated lookup of a handle table answers as the plain one does,
// whatever happened to the table since the thread's last lookup.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/graphics/handle_table.h"

namespace {

TEST(HandleTable, TheRepeatedLookupFollowsEveryChange) {
    vpm::HandleTable<int> table(0x05);
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    const ULONG ha = table.add(a), hb = table.add(b);
    ASSERT_NE(ha, 0u);
    ASSERT_NE(hb, 0u);

    EXPECT_EQ(table.findRepeated(ha), a.get());
    EXPECT_EQ(table.findRepeated(ha), a.get()) << "the same handle again";
    EXPECT_EQ(table.findRepeated(hb), b.get()) << "another handle";
    EXPECT_EQ(table.findRepeated(ha), a.get()) << "back to the first";
    EXPECT_EQ(table.findRepeated(0), nullptr);

    // A table numbering the same way: its own object, not the other's.
    vpm::HandleTable<int> other(0x05);
    auto c = std::make_shared<int>(3);
    ASSERT_EQ(other.add(c), ha);
    EXPECT_EQ(other.findRepeated(ha), c.get());
    EXPECT_EQ(table.findRepeated(ha), a.get());

    // Another thread keeps its own last lookup.
    const int* seen = nullptr;
    std::thread([&] { seen = table.findRepeated(hb); }).join();
    EXPECT_EQ(seen, b.get());
    EXPECT_EQ(table.findRepeated(ha), a.get());

    // Taken out: found no more, even straight after being found.
    table.remove(ha);
    EXPECT_EQ(table.findRepeated(ha), nullptr);
    EXPECT_EQ(table.find(ha), nullptr);
    EXPECT_EQ(table.findRepeated(hb), b.get());
    table.remove(hb);
    EXPECT_EQ(table.findRepeated(hb), nullptr);
}

}  // namespace
