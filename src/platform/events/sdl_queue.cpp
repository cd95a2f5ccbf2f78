#include <SDL.h>

#include "platform/events/events.h"
#include "platform/events/sdl_client_area.h"

namespace events {

namespace {

// The SDL event type that carries posted commands, registered once for the process.
uint32_t CommandEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

class SdlQueue final : public Queue {
public:
    explicit SdlQueue(SDL_Window* window) : windowId_(window ? SDL_GetWindowID(window) : 0) {}
    ~SdlQueue() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    bool Poll(Message& out) override {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (Translate(event, out)) return true;
        return false;
    }

    bool Wait(Message& out) override {
        SDL_Event event;
        while (SDL_WaitEvent(&event))
            if (Translate(event, out)) return true;
        return false;
    }

    void PostCommand(uint32_t command) override {
        SDL_Event event{};
        event.type = CommandEventType();
        event.user.code = int32_t(command);
        SDL_PushEvent(&event);
    }

private:
    bool Ours(uint32_t windowId) const { return windowId_ == 0 || windowId == windowId_; }

    // Events that are not the window's messages (keys, buttons, controllers ...) are dropped
    // here: the input service has seen them through its event watch.
    bool Translate(const SDL_Event& e, Message& out) const {
        if (e.type == SDL_QUIT) {
            out = {Kind::Quit};
            return true;
        }
        if (e.type == CommandEventType()) {
            out = {Kind::Command, uint32_t(e.user.code)};
            return true;
        }
        if (e.type == SDL_MOUSEMOTION) {
            if (!Ours(e.motion.windowID)) return false;
            out = {Kind::MouseMove, 0, e.motion.x, e.motion.y - sdl_client_area::MenuBarHeightOf(e.motion.windowID)};
            return true;
        }
        if (e.type != SDL_WINDOWEVENT || !Ours(e.window.windowID)) return false;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: out = {Kind::Close}; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out = {Kind::FocusGained}; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: out = {Kind::FocusLost}; return true;
            case SDL_WINDOWEVENT_MINIMIZED: out = {Kind::Minimized}; return true;
            case SDL_WINDOWEVENT_MAXIMIZED: out = {Kind::Maximized}; return true;
            case SDL_WINDOWEVENT_RESTORED: out = {Kind::Restored}; return true;
            case SDL_WINDOWEVENT_EXPOSED: out = {Kind::Exposed}; return true;
            // SDL sends SIZE_CHANGED for every change of the size, RESIZED only for those the
            // user or the window manager made: the first is the one to follow.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out = {Kind::SizeChanged, 0, e.window.data1,
                       e.window.data2 - sdl_client_area::MenuBarHeightOf(e.window.windowID)};
                return true;
            default: return false;
        }
    }

    uint32_t windowId_;
};

}  // namespace

std::unique_ptr<Queue> CreateSdlQueue(void* sdlWindow, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (CommandEventType() == uint32_t(-1)) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (error) *error = "no SDL event type is left for commands";
        return nullptr;
    }
    return std::make_unique<SdlQueue>(static_cast<SDL_Window*>(sdlWindow));
}

}  // namespace events
