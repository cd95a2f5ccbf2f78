// The game's fixed data (textures, models, sounds), its maps, and the intro that runs before the
// data is loaded.
#include <cmath>
#include <memory>

#include "frontend/intro_logo.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "world/data/game_data.h"
#include "game/game.h"
#include "world/map/camera_update.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace {

constexpr int kFirstControllerSlot = 2;
constexpr float kStuckAxis = 0.8f;

// By slot; empty for the slots loaded elsewhere or never.
constexpr std::array<std::string_view, Game::kSoundSlots> kSoundNames = {
    "explosion", "shot",      "hittank",  "hitwall1",  "hitwall2",  "hitwall3",    "hitwall4",
    "hitwall5",  "builderror", "buildturret", "collect", "shotgun", "rocket",    "factory",
    "",          "research",  "upgrade",  "greenwin",  "bluewin",   "redwin",      "yellowwin",
    "orangewin", "purplewin", "silverwin", "cyanwin",  "suddendeath", "",          "destruction",
};

bool OffCentre(const InputSlot& slot) {
    return std::fabs(slot.moveX) > kStuckAxis || std::fabs(slot.moveZ) > kStuckAxis ||
           std::fabs(slot.turn) > kStuckAxis;
}

// The maps the game plays: "Maps//" + a file name, or "Campaigns//" + a folder + "//" + a file
// name. Anything else (a name from a peer that climbs out of the folders) is not opened.
bool IsMapPath(std::string_view path) {
    auto bareAfter = [&](std::string_view prefix, std::string_view& rest) {
        if (!path.starts_with(prefix)) return false;
        rest = path.substr(prefix.size());
        return true;
    };
    std::string_view rest;
    if (bareAfter("Maps//", rest)) return os::IsBareFileName(rest);
    if (!bareAfter("Campaigns//", rest)) return false;
    const size_t split = rest.find("//");
    return split != std::string_view::npos && os::IsBareFileName(rest.substr(0, split)) &&
           os::IsBareFileName(rest.substr(split + 2));
}

// The game's maps load their textures on the game's device.
MapGraphics& GameMapGraphics() {
    static SpriteMapGraphics graphics;
    return graphics;
}

}  // namespace

void Game::CreateIntroLogo() {
    if (globalState.device) globalState.font->CreateDeviceObjects(*globalState.device);
    delete introLogo;
    introLogo = new IntroLogo;
    introLogo->Start();
}

void Game::LoadGameData() {
    os::SRand(os::TickCount());
    // A controller whose stick rests off-centre now is taken for stuck.
    PollInput();
    for (int i = kFirstControllerSlot; i < kInputSlots; ++i)
        if (OffCentre(inputSlots[size_t(i)])) inputSlots[size_t(i)].frozen = 1;

    LoadTextures();
    // The game cannot run without its models; the message has been shown.
    if (!LoadModels()) {
        RequestQuit();
        return;
    }
    if (!LoadSounds()) return;

    Camera& camera = globalState.camera;
    camera.pitch = globalState.pi - 0.0001f;
    camera.yaw = 0;
    UpdateCamera(camera, 0, nullptr);

    // The frozen slots are read once more: one that has come back to the centre is let go, one
    // still off-centre stays frozen with its controls released.
    std::array<bool, kInputSlots> frozen{};
    for (int i = kFirstControllerSlot; i < kInputSlots; ++i) {
        frozen[size_t(i)] = inputSlots[size_t(i)].frozen != 0;
        inputSlots[size_t(i)].frozen = 0;
    }
    PollInput();
    for (int i = kFirstControllerSlot; i < kInputSlots; ++i) {
        InputSlot& slot = inputSlots[size_t(i)];
        if (!frozen[size_t(i)] || !OffCentre(slot)) continue;
        slot.frozen = 1;
        slot.moveX = slot.moveZ = slot.turn = 0;
        slot.fire = slot.buttonB = slot.fireReleased = slot.buttonA = 0;
    }
    lastFrameTick = os::TickCount();
}

void Game::LoadTextures() {
    if (globalState.device) ::LoadTextures(*globalState.device);
}

bool Game::LoadModels() {
    return globalState.device && ::LoadModels(*globalState.device);
}

bool Game::LoadSounds() {
    for (int i = 0; i < kSoundSlots; ++i) {
        // The build error's sound loads before the turret's.
        const int slot = i == 8 ? 9 : i == 9 ? 8 : i;
        if (kSoundNames[size_t(slot)].empty()) continue;
        if (LoadSound(slot, "Sounds//" + std::string(kSoundNames[size_t(slot)]) + ".wav") < 0) return false;
    }
    return true;
}

bool Game::LoadMap(std::string path) {
    std::string why = "not a map of the Maps or Campaigns folder";
    std::unique_ptr<GameMap> loaded;
    if (IsMapPath(path)) loaded = GameMap::GameMapFromFile(&GameMapGraphics(), path, this, &why);
    // The map in play stays when the new one cannot be read.
    if (!loaded) {
        os::MessageBox("Tarvok", CannotLoadMapMessage(path, why), os::MessageIcon::Error);
        return false;
    }
    // The old world lives on the old map: none of it may outlive it.
    ClearWorld();
    DeleteMap();
    map = loaded.release();
    LoadGameSettings(map->options.settingsFileName);
    SetupLight();
    return true;
}

void Game::DeleteMap() {
    activeHint = nullptr;  // one of the map's hints
    delete map;
    map = nullptr;
}

void Game::HideHint(MapHint* hint) {
    if (hint) hint->visible = 0;
}

void Game::FollowLocalTank() {
    if (!map || !map->scrolling || !localTank) return;
    Camera& camera = globalState.camera;
    const math::Vec3& p = localTank->position;
    // A living tank is glided after; one waiting to respawn is jumped to.
    if (localTank->respawnTick < 1) camera.SetTarget(p.x, map->gameViewHeight, p.z);
    else camera.SetTargetAndRecompute(p.x, map->gameViewHeight, p.z);
}
