/*
 * Starts real system programs and checks the exit status, the handing over of arguments and the
 * error for a program that does not exist.
 */
#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "platform/os/process.h"
#include "support/temp_dir.h"

namespace {

TEST(Process, ReturnsTheExitStatus) {
    EXPECT_EQ(os::RunProcess("true", {}), 0);
    EXPECT_EQ(os::RunProcess("false", {}), 1);
    EXPECT_EQ(os::RunProcess("sh", {"-c", "exit 3"}), 3);
}

TEST(Process, PassesArgumentsWithoutAShell) {
    tvtest::TempDir dir;
    // A shell would split this name at the semicolon and run its second half, creating "injected";
    // passed directly, it is one file name.
    std::string odd = dir / "a file; touch injected $(echo x) `y`.txt";
    ASSERT_EQ(os::RunProcess("touch", {odd}), 0);
    EXPECT_TRUE(os::FileExists(odd));
    EXPECT_FALSE(os::FileExists("injected"));
    EXPECT_EQ(os::ListDirectory(dir.Path()).size(), 1u);
}

TEST(Process, AMissingProgramIsAnError) {
    std::string error;
    int rc = os::RunProcess("no-such-program-tarvok", {}, &error);
    EXPECT_TRUE(rc == -1 || rc == 127) << rc;
    EXPECT_FALSE(error.empty());
}

}  // namespace
