// The two economies, gold to spend and score that only counts, and the in-game music.
#include "platform/os/numbers.h"
#include "shell/frand.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/objects/floating_text.h"
#include "world/objects/tank.h"

int gameTrackCounter = -1;

namespace {

constexpr int kMinTeamIndex = -9;  // ~8: the lowest complement a split accepts
constexpr int kGameTracks = 6;
constexpr uint32_t kGainColour = 0xFF00FF00;
constexpr uint32_t kLossColour = 0xFFFF0000;

}  // namespace

void Game::AddGold(int index, float amount) {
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

void Game::AddScore(int index, float amount, float x, float z) {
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

void Game::PlayNextGameTrack() {
    if (!music) return;
    if (gameTrackCounter < 0) gameTrackCounter = int(FRand() * 7);
    music->Play(os::FormatC("Music//game%d.mp3", gameTrackCounter % kGameTracks + 1), 0);
    ++gameTrackCounter;
}
