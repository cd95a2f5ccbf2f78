// The window's messages as the application framework handles them: the close button, focus,
// minimise, maximise and restore, size changes, repaints, mouse motion, a request from the system
// to end the program, and commands the program posts to itself (such as the one that ends the
// game). The real back end pumps SDL's event queue, so every other service that watches SDL's
// events (input) sees them at the same time; the headless back end is a queue that tests fill.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace events {

enum class Kind {
    Close,        // the window's close button
    Quit,         // the system asks the program to end (a signal, the session closing)
    FocusGained,  // the window became the active one
    FocusLost,
    Minimized,
    Maximized,
    Restored,     // back from minimised or maximised
    SizeChanged,  // the client area has a new size: x, y hold width and height
    Exposed,      // the window's picture must be drawn again
    MouseMove,    // x, y: the cursor in client pixels
    Command,      // `command` was posted with Queue::PostCommand
};

struct Message {
    Kind kind = Kind::Command;
    uint32_t command = 0;
    int32_t x = 0, y = 0;
    bool operator==(const Message&) const = default;
};

class Queue {
public:
    virtual ~Queue() = default;
    // Takes the next message without waiting; false when none is waiting.
    virtual bool Poll(Message& out) = 0;
    // Waits for the next message and takes it. False when no message can come (a headless
    // queue that is empty).
    virtual bool Wait(Message& out) = 0;
    // Appends a Command message; safe from any thread.
    virtual void PostCommand(uint32_t command) = 0;
};

// The messages of one SDL window (`sdlWindow`, as gfx::Window::NativeHandle gives it), or of
// every window when it is null, together with the program's quit requests and its commands.
// Null with the reason when SDL's event system cannot start.
std::unique_ptr<Queue> CreateSdlQueue(void* sdlWindow, std::string* error = nullptr);

// Messages come out in the order they were posted.
class HeadlessQueue final : public Queue {
public:
    bool Poll(Message& out) override;
    bool Wait(Message& out) override { return Poll(out); }
    void PostCommand(uint32_t command) override { Post({Kind::Command, command}); }
    void Post(const Message& message);
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<Message> messages_;
};

}  // namespace events
