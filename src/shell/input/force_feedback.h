// The shake of a controller when its tank is hit: the effects of an effect file, played from
// their start on every hit.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

class ForceFeedbackEffects {
public:
    // Makes every effect of the file that the controller can play. A missing or unreadable file
    // leaves no effects, silently.
    ForceFeedbackEffects(input::Controller& device, std::string_view path);

    // Stops every effect of the controller, then starts each of ours once, in list order; the
    // first that cannot start ends the round.
    void Play();
    size_t Count() const { return effects_.size(); }

private:
    input::Controller& device_;
    // The file's effects in reverse order, as they were pushed to the front of the list.
    std::vector<std::unique_ptr<input::Effect>> effects_;
};
