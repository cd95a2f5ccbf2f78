#include <gtest/gtest.h>

#include "platform/os/message_box.h"

namespace {

TEST(MessageBox, HeadlessBoxesReachTheHookAndStderrWithoutWaiting) {
    std::vector<std::string> seen;
    auto previous = os::SetMessageBoxHook([&](const std::string& caption, const std::string& text, os::MessageIcon icon) {
        seen.push_back(caption + "|" + text + "|" + std::to_string(int(icon)));
    });
    ::testing::internal::CaptureStderr();
    os::MessageBox("Tarvok", "Cannot open GameSettings.txt", os::MessageIcon::Error);
    std::string err = ::testing::internal::GetCapturedStderr();
    os::SetMessageBoxHook(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Tarvok|Cannot open GameSettings.txt|0");
    EXPECT_NE(err.find("Cannot open GameSettings.txt"), std::string::npos);
}

}  // namespace
