/*
 * Checks the two event queues behind the same Message type: one that holds just what is posted to
 * it, and one that translates SDL's events for a window. The SDL tests share a fixture that opens
 * a window, creates the queue on it and empties it, so that a test sees only the events it pushes
 * itself.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/events/events.h"
#include "platform/events/sdl_testing.h"

namespace {

using events::Kind;
using events::Message;

TEST(HeadlessQueue, GivesTheMessagesInTheOrderPostedAndNeverWaits) {
    events::HeadlessQueue q;
    q.Post({Kind::Minimized});
    q.PostCommand(40006);
    EXPECT_EQ(q.Pending(), 2u);
    Message m;
    ASSERT_TRUE(q.Poll(m));
    EXPECT_EQ(m.kind, Kind::Minimized);
    ASSERT_TRUE(q.Wait(m));
    EXPECT_EQ(m, (Message{Kind::Command, 40006}));
    // With nothing left, Wait returns false at once instead of blocking.
    EXPECT_FALSE(q.Wait(m));
}

class SdlQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = events::testing::OpenSdlTestWindow();
        ASSERT_NE(window, nullptr);
        std::string error;
        queue = events::CreateSdlQueue(window, &error);
        ASSERT_TRUE(queue) << error;
        Message m;
        while (queue->Poll(m)) {}  // what SDL sent for the new window
    }
    void TearDown() override {
        // The queue was created on the window, so it goes before the window is closed.
        queue.reset();
        events::testing::CloseSdlTestWindow(window);
    }

    void* window = nullptr;
    std::unique_ptr<events::Queue> queue;
};

TEST_F(SdlQueueTest, TurnsTheWindowsEventsIntoMessages) {
    const Message cases[] = {
        {Kind::Close},     {Kind::FocusGained}, {Kind::FocusLost},           {Kind::Minimized},
        {Kind::Maximized}, {Kind::Restored},    {Kind::Exposed},             {Kind::SizeChanged, 0, 1024, 700},
        {Kind::MouseMove, 0, 12, 34}, {Kind::Quit},
    };
    for (const Message& c : cases) {
        events::testing::PushSdlEvent(c.kind, window, c.x, c.y);
        Message m;
        ASSERT_TRUE(queue->Poll(m)) << int(c.kind);
        EXPECT_EQ(m, c);
        // One SDL event gives exactly one message. A leftover would also be taken for the answer
        // to the next case.
        EXPECT_FALSE(queue->Poll(m));
    }
}

TEST_F(SdlQueueTest, LeavesOutTheEventsOfOtherWindows) {
    // With a null window the event does not belong to the queue's window.
    events::testing::PushSdlEvent(Kind::Close, nullptr);
    events::testing::PushSdlEvent(Kind::MouseMove, nullptr, 1, 2);
    Message m;
    EXPECT_FALSE(queue->Poll(m));
}

TEST_F(SdlQueueTest, ACommandPostedFromAnotherThreadEndsAWait) {
    // The post may come before or after Wait begins. Either way Wait must return the command, so
    // the test needs no timing.
    std::thread poster([&] { queue->PostCommand(40006); });
    Message m;
    ASSERT_TRUE(queue->Wait(m));
    poster.join();
    EXPECT_EQ(m, (Message{Kind::Command, 40006}));
}

}  // namespace
