/*
 * Creates one controller effect for each description in an effect file, keeps those the device
 * accepts, and restarts the set on each Play.
 */
#include "shell/input/force_feedback.h"

#include "platform/input/effect_file.h"

ForceFeedbackEffects::ForceFeedbackEffects(input::Controller& device, std::string_view path) : device_(device) {
    std::vector<input::EffectDesc> descs;
    if (!input::ReadEffectFile(path, descs)) return;
    // Walking backwards puts the file's last effect first, and Play starts them in that order.
    for (auto it = descs.rbegin(); it != descs.rend(); ++it) {
        if (auto effect = device_.CreateEffect(*it)) effects_.push_back(std::move(effect));
    }
}

void ForceFeedbackEffects::Play() {
    device_.StopAllEffects();
    for (auto& effect : effects_) {
        if (!effect->Start(1)) break;
    }
}
