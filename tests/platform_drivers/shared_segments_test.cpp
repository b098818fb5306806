// The shared-memory segments read from /proc/sysvipc/shm's text: each
// row's id, permission bits (written in octal) and creator; the heading
// and rows that do not parse are passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/display/shared_image_privacy.h"

namespace {

using vpm::display::ParseSharedSegments;

constexpr const char kHeading[] =
    "       key      shmid perms                  size  cpid  lpid nattch   uid   gid  cuid  cgid      atime      "
    "dtime      ctime                   rss                  swap\n";

TEST(SharedSegments, TakesIdOctalPermsAndCreatorOfEachRow) {
    const std::string text = std::string(kHeading) +
                             "         0   15335470  1777               3686400  3080  3066      2  1000  1000  1000  "
                             "1000 1798935740          0 1798935740               3686400                     0\n"
                             "-559038737         42   600                  4096    77    77      0     0     0     0  "
                             "   0          0          0          0                     0                     0";
    const std::vector<vpm::display::SharedSegment> got = ParseSharedSegments(text);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 15335470);
    EXPECT_EQ(got[0].mode, 0777u);  // the mode's other bits (1000: destroyed at the last detach) dropped
    EXPECT_EQ(got[0].creator, 3080);
    EXPECT_EQ(got[1].id, 42);
    EXPECT_EQ(got[1].mode, 0600u);
    EXPECT_EQ(got[1].creator, 77);
}

TEST(SharedSegments, PassesOverTheHeadingAndRowsThatDoNotParse) {
    for (const std::string& text : {std::string(), std::string(kHeading), std::string(kHeading) + "\n",
                                    std::string(kHeading) + "  0 12 rw- 4096 5\n", std::string(kHeading) + "0 12 600\n",
                                    std::string("0 12 600 4096 5\n")})
        EXPECT_TRUE(ParseSharedSegments(text).empty()) << text;
}

}  // namespace
