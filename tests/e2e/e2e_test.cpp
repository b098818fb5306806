// The real program on a real X server, driven with xdotool and checked
// through screenshots.
#include <gtest/gtest.h>

#include "program_process.h"
#include "x11_screen.h"

TEST(NoDisplay, PrintsOneLineAndExitsNonzero) {
    ProgramProcess program(/*noDisplay=*/true);
    int status = program.waitExit(20000);
    EXPECT_GT(status, 0) << "expected a nonzero exit, not a crash or a hang";
    std::string err = program.stderrText();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
}
