// The screens around a round: the set-up after every map load, a campaign level's start with its
// briefing, the level-won end briefing, the mission-failed choice and the fading timed messages.
#include <algorithm>
#include <array>
#include <string_view>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/map_info.h"
#include "frontend/menu_canvas.h"
#include "frontend/screen_input.h"
#include "frontend/tagged_text.h"
#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/colours.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "world/map/game_map.h"

namespace {

using namespace screens;

constexpr uint32_t kWonInputDelayMs = 3000;
constexpr int kPlayCampaignItem = 1;
constexpr int kRetry = 0, kSaveAndExit = 1;

const char* const kMenuMusic = "Music//menu.mp3";
const char* const kMissionMusic = "Music//military.mp3";

// Fire let go on any device, or Return (whose latch is taken).
bool Confirmed(GameView& game) { return TakeLatch(game, kKeyReturn) || AnyFireReleased(game); }

void PlayMusic(GameView& game, const char* path) {
    if (game.musicOn && game.music) game.music->Play(path, 0);
}

// The home cells of the device icons on the colour-selection screen, in device order.
constexpr std::array<std::array<int, 2>, FrontEndMenu::kDevices> kIconCells{{
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0}, {2, 1}, {2, 2},
    {1, 2}, {0, 2},
}};
constexpr int kSetupColours = 4;
constexpr int kDefaultAiKind = 4;

}  // namespace

void FrontEndMenu::BeginGameSetup() {
    GameView& g = *game;
    GameMap* map = g.map;
    if (!map) return;
    const bool network = g.IsNetworkGame();
    const bool campaign = g.campaignLevel >= 1;
    g.colourSlotAvailable.fill(false);
    if (g.teamGame || (!network && !map->scrolling)) {
        const int starts = std::min(map->startPositionCount, int(map->startColour.size()));
        for (int i = 0; i < starts; ++i) {
            const int colour = map->startColour[size_t(i)];
            if (colour < 0 || colour >= kSetupColours) continue;
            // A campaign offers only the colours that its level gives to players.
            if (campaign && map->campaign.playerKind[size_t(colour)] != kPlayerHuman) continue;
            g.colourSlotAvailable[size_t(colour)] = true;
        }
        deviceChoice.fill(0);
        deviceLatch.fill(false);
    } else {
        g.colourSlotAvailable[0] = true;
    }
    for (size_t d = 0; d < kIconCells.size(); ++d) {
        deviceIconCell[d] = {float(kIconCells[d][0]), float(kIconCells[d][1])};
        deviceIconPos[d] = {0.1f * deviceIconCell[d][0] - 0.05f, 0.1f * deviceIconCell[d][1] + 0.05f};
        deviceChoice[d] = 0;
    }
    globalState.camera.MoveBy(0, map->gameViewHeight, 0);
    // Later levels of a campaign keep the set-up made for its first.
    if (!(campaign && setupDone)) {
        for (int c = 0; c < int(map->team.size()); ++c) {
            map->inputBinding[size_t(c)] = nullptr;
            map->team[size_t(c)] = c;
            map->aiKind[size_t(c)] = kDefaultAiKind;
        }
    }
    g.StartRound();
    g.state = GameState::ColourSelect;
}

bool FrontEndMenu::StartCampaignLevel() {
    levelWonStarted = false;
    std::string path;
    if (!FindCampaignLevel(game->campaignLevel, campaignFolder, path)) return false;
    if (!game->LoadMap(path)) return false;
    BeginGameSetup();
    game->state = GameState::Briefing;
    if (game->map && !game->map->voicePath.empty() && game->soundOn && game->music)
        game->music->Play(game->map->voicePath, 1);
    if (game->musicOn && game->music) {
        game->music->Stop(0);
        game->music->Play(kMissionMusic, 0);
    }
    currentItem = 0;
    return true;
}

void FrontEndMenu::UpdateBriefing(float) {
    if (game->musicOn && game->music && !game->music->playing[0]) game->music->Play(kMissionMusic, 0);
    if (!Confirmed(*game)) return;
    if (!setupDone) {
        // The first level of a campaign: the players choose their colours.
        setupDone = true;
        game->state = GameState::ColourSelect;
        return;
    }
    // Later levels keep the colours chosen for the first and start at once.
    if (game->map) std::copy(savedUnitInputs.begin(), savedUnitInputs.end(), game->map->inputBinding.begin());
    game->state = GameState::PlayerSetup;
}

void FrontEndMenu::UpdateLevelWon(float) {
    const uint32_t now = os::TickCount();
    if (levelWonTick == 0) levelWonTick = now;
    if (!levelWonStarted) {
        const std::string voice = game->map ? GameMap::EndVoicePathFor(game->map->voicePath) : std::string();
        if (!voice.empty() && game->soundOn && game->music) game->music->Play(voice, 1);
        levelWonStarted = true;
        PlayMusic(*game, kMissionMusic);
    }
    if (now - levelWonTick < kWonInputDelayMs) {
        // A press this early is not kept for later either.
        TakeLatch(*game, kKeyReturn);
        return;
    }
    if (!Confirmed(*game)) return;
    ++game->campaignLevel;
    levelWonTick = 0;
    // The level reached is kept even when the player leaves before playing it.
    SaveCampaignProgress();
    if (StartCampaignLevel()) return;
    // The campaign is over.
    game->state = GameState::MainMenu;
    currentItem = kPlayCampaignItem;
    PlayMusic(*game, kMenuMusic);
}

void FrontEndMenu::UpdateLevelLost(float step) {
    GameView& g = *game;
    bool up = KeyHeld(g, kKeyUp), down = KeyHeld(g, kKeyDown);
    for (const InputSlot& slot : g.inputSlots) {
        up = up || slot.moveZ > kStickThreshold;
        down = down || slot.moveZ < -kStickThreshold;
    }
    const bool select = Confirmed(g);
    if (repeatTimer <= 0) {
        if (up) {
            repeatTimer = kRepeatTicks;
            retryChoice = retryChoice <= kRetry ? kSaveAndExit : retryChoice - 1;
        } else if (down) {
            repeatTimer = kRepeatTicks;
            retryChoice = retryChoice >= kSaveAndExit ? kRetry : retryChoice + 1;
        }
    } else {
        repeatTimer -= step;
    }
    if (!select) return;
    if (retryChoice == kSaveAndExit) {
        SaveCampaignProgress();
        currentItem = kPlayCampaignItem;
        g.state = GameState::MainMenu;
        PlayMusic(g, kMenuMusic);
    } else {
        // The frame driver sets up the next round at once.
        g.stateChangeTick = 0;
        g.pauseStartTick = 0;
        g.state = GameState::RoundOver;
    }
}

void FrontEndMenu::DrawMissionFailed() {
    constexpr float kChoiceSize = 0.035f;
    const float pulse = MenuPulse();
    CentredText(-0.2f, globalState.textScale, kWhite, "Mission Failed");
    CentredText(-0.05f, kChoiceSize * (retryChoice == kRetry ? pulse : 1), kWhite,
                rotation.mapListFlag ? "Play next map" : "Try again");
    CentredText(0.02f, kChoiceSize * (retryChoice == kSaveAndExit ? pulse : 1), kWhite, "Save and exit");
}

void FrontEndMenu::DrawBriefing() {
    if (game->map) DrawTaggedText(game->map->missionBriefing.c_str());
}

void FrontEndMenu::DrawEndBriefing() {
    if (game->map) DrawTaggedText(game->map->endBriefing.c_str());
}

void FrontEndMenu::DrawFadingText(const std::string& text, double x, double y, double alpha) {
    constexpr float kSize = 0.03f;
    constexpr size_t kMaxLine = 500;  // the rest of a longer line is not shown
    TextureFont& font = *globalState.font;
    const gfx::Color colour = gfx::Color(std::clamp(alpha, 0.0, 1.0) * 255) << 24 | 0xFFFFFF;
    const std::string_view all(text);
    size_t at = 0;
    float lineY = float(y);
    while (at < all.size()) {
        const size_t end = std::min(all.find('\n', at), all.size());
        const std::string_view line = all.substr(at, std::min(end - at, kMaxLine));
        float lineX = float(x);
        size_t i = 0;
        bool first = true;
        while (i <= line.size()) {
            // A segment runs to the next "<"; the tag's three characters are left out.
            const size_t stop = std::min(line.find('<', i), line.size());
            const std::string_view segment = line.substr(i, stop - i);
            DrawTextShadowed(font, lineX, lineY, 0, kSize, kSize, colour, segment);
            // On by the width the font draws the segment at, whatever the screen's shape.
            lineX += font.Advance(segment, kSize);
            if (!segment.empty() && segment.back() == ' ')
                lineX += font.Advance(",", kSize);
            else if (!(first && segment.empty()))
                lineX += 0.01f;
            first = false;
            if (stop == line.size()) break;
            i = stop + 3;
        }
        lineY += 0.05f;
        at = end + 1;
    }
}
