// The two economies, gold to spend and score that only counts.
#include "platform/os/numbers.h"
#include "shell/global_state.h"
#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/floating_text.h"
#include "world/objects/tank.h"

namespace {

constexpr int kMinTeamIndex = -9;  // ~8: the lowest complement a split accepts
constexpr uint32_t kGainColour = 0xFF00FF00;
constexpr uint32_t kLossColour = 0xFFFF0000;

}  // namespace

void World::AddGold(int index, float amount) {
    if (index >= 0 && size_t(index) < tanks.size()) {
        Tank* tank = tanks[size_t(index)];
        if (tank && tank->controller) tank->controller->gold += amount;
        return;
    }
    if (index < kMinTeamIndex || index >= 0) return;
    const int colour = ~index;
    int n = 0;
    for (const Tank* tank : tanks)
        if (tank->colour == colour) ++n;
    if (n == 0) return;
    for (Tank* tank : tanks)
        if (tank->colour == colour && tank->controller) tank->controller->gold += amount / float(n);
}

void World::AddScore(int index, float amount, float x, float z) {
    if (index >= kMinTeamIndex && index < 0) {
        if (!teamGame) return;
        const int colour = ~index;
        std::vector<int> ids;
        for (const Tank* tank : tanks)
            if (tank->colour == colour) ids.push_back(tank->id);
        // Only unit ids are paid, so that the split never comes back to a team.
        for (int id : ids)
            if (id >= 0) AddScore(id, amount / float(ids.size()), x, z);
        return;
    }
    if (index < 0 || index >= kUnits) return;
    score[size_t(index)] += amount;
    if (index == localTankId)
        floatingTexts.push_back(new FloatingText(globalState.font, os::FormatC("%0.0f", double(amount)), x, z,
                                                 amount >= 0 ? kGainColour : kLossColour));
}
