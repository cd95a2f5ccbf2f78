/*
 * Keeps messages in a first-in, first-out queue: Post appends and Poll removes under the same
 * mutex, so one thread can post while another polls.
 */
#include "platform/events/events.h"

namespace events {

bool HeadlessQueue::Poll(Message& out) {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return false;
    out = messages_.front();
    messages_.pop_front();
    return true;
}

void HeadlessQueue::Post(const Message& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

size_t HeadlessQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

}  // namespace events
