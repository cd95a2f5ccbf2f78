// The game program's top-level object: the round's world, its controllers and map, and the
// services each frame needs. There is exactly one; its state code decides what a frame does.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/game_view.h"
#include "frontend/hud_message.h"
#include "shell/input/input_slot.h"
#include "shell/input/joystick.h"
#include "world/round/world.h"
#include "world/tuning/weapon_def.h"

namespace os {
class SettingsStore;
}  // namespace os

namespace peer {
struct Batch;
}  // namespace peer

namespace session {
class Network;
}  // namespace session

namespace gfx {
class Device;
class Driver;
class Window;
}  // namespace gfx

class Base;
class Crate;
class Factory;
class FloatingText;
class GameApp;
class GameMap;
class GameObject;
struct MapHint;
class Mineral;
class Mp3Player;
struct NetMessage;
class NetPlayer;
struct PlayerRecord;
class NetSession;
struct NetEvent;
struct PlayerRecord;
class ParticleSystem;
class Projectile;
class Ship;
class Sound;
class SoundManager;
class Tank;
class TankController;
class Turret;
class Volcano;

// The frame step, smoothed outside the main menu; it survives the game object.
extern float smoothedStep;
// The tick at which the round clock was last moved forward while a campaign hint was shown.
extern uint32_t hintClock;
// The in-game music track counter; -1 until the first track of the program's run is chosen.
extern int gameTrackCounter;
// Set until the credits music has played once in the program's run.
extern bool creditsMusicPending;

class Game : public GameView, public WorldOutput {
public:
    static constexpr int kSoundSlots = 28;

    Game(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height,
         const char* frameStats, GameApp* app);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame, before it is drawn.
    void Frame();
    // One gameplay step of `dt` tick units (at most 5).
    void Tick(float dt);
    // Chooses the tank the main view follows.
    void FindLocalTank();

    // Reads the tuning file `path` (the map's own), or "GameSettings.txt" when it is missing.
    void LoadGameSettings(std::string path);

    // --- Operations of the other subsystems that the game object's frame calls.
    void InitInputState();
    void PollInput();
    void InitDevice(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height);
    void CreateShadowMap() override;
    void ReleaseDevices();
    // Before a reset of the device (and at the end): every default-pool resource goes.
    void InvalidateDeviceObjects();
    // After a reset (and at start-up): the device side comes back, and the round's clocks move on
    // by the time the device was lost, so that rounds and respawns do not run on meanwhile.
    void RestoreDeviceObjects();
    void SetupLight() override;
    void CreateIntroLogo();
    void LoadRegistrySettings() override;
    bool SaveRegistrySettings() override;
    // Loads a sound file into a slot; a failure ends the program. Returns the code.
    int32_t LoadSound(int slot, const std::string& path);
    void PlaySound(int slot);
    void StopSound(int slot);
    void LoadGameData();
    // The texture table (a missing file leaves its sprite without a texture), the model table and
    // the sound slots; the last two are false at the first file that does not load.
    void LoadTextures();
    bool LoadModels();
    bool LoadSounds();
    bool LoadMap(std::string path) override;
    // --- Rounds, victory and time limits.
    void StartRound() override;
    void PopulateWorld() override;
    void ResetRoundTimers() override;
    void RestartRound() override;
    // Outside campaigns, each tick of play: base victory, the time warning and the time limit.
    void CheckSkirmishEnd();
    // In a campaign, each tick of play: the gold goal and the time limit of the mission.
    void CheckMissionEnd();
    // Every base down to 1 hit point until a base victory ends the round.
    void StartSuddenDeath();
    void RunQuitScreen() override;
    // The first hint still to be shown whose point is on the screen; null when none.
    MapHint* FindTriggeredHint();

    void PlayNextGameTrack() override;
    // On a scrolling map the camera heads for the local tank at the map's game-view height.
    void FollowLocalTank();
    void ClientStep(float dt);
    void UpdateNetwork();
    // Applies every item of the session's inbox in order, under its lock; then frees the
    // session when it ended, else sends what the network tick queued.
    void ProcessNetMessages();
    // Applies one inbox item. It never frees the session: an ended one sets closeRequested.
    void HandleNetMessage(NetMessage& item);
    // A player's request for a colour, in a team game on the host.
    void OnColourRequest(const PlayerRecord& player, int colour);

    // --- Network play: events, snapshots, players and replication.
    // Host: packs and sends each event queue as one batch.
    void FlushNetEvents();
    // Sends the local input when it changed; a client also sends where its tank is and its shots.
    void SendInput();
    void SendTankSnapshot();
    void SendWorldSnapshot();
    void UpdateChat();
    void DropLaggingClients();
    void ReplicateTankChanges();
    void ReplicateTurretAim();
    void ReplicateBaseAim();
    void OnPlayerConnected(const NetMessage& item);
    void AssignPlayerSlot(const PlayerRecord& player, int colour);
    // Controller indices of the units a joining player may take.
    std::vector<int> CollectFreeSlots() const;
    void SendFreeColours(int playerId);
    void RemoveNetPlayer(int index);

    // Queues the whole world into the player's outbox.
    void SendSnapshot(NetPlayer* player);

    // --- What the world's rules tell the game.
    NetworkRole Role() const override;
    // Sound effects play when they are on.
    void PlaySoundEffect(int slot) override;
    void Rumble(const InputSlot& slot) override { PlayForceFeedback(slot); }
    // The session's queues; offline nobody hears of it.
    void QueueEvent(NetEvent* event, bool reliable) override;
    InputSlot* LocalPlayerInput() override;
    bool InPlay() const override { return state == GameState::Playing; }
    // State 6 from `now`; players out of a map list's round go on to the next map.
    void EndMission(uint32_t now, bool playersOut) override;
    // T starts typing a chat line in a network game.
    void StartChatOnKey();

    // --- Input devices, bindings, text entry and force feedback.
    // Opens the keyboard, the mouse and up to 13 controllers over `inputSystem` (made for the
    // window when none is set; without a window nothing is opened). Devices open before are closed.
    int32_t InitInput();
    // Closes every device and the input system.
    void ReleaseInput();
    void CaptureBinding(int device) override;
    void SetDefaultBindings() override;
    // Types into the caller's buffer of `size` bytes until Return keeps the text or Escape puts
    // the text of the start back; the buffer must stay valid until textEntryActive is false.
    void BeginTextEntry(char* buffer, int size);
    // Ends the text entry at once, keeping the text or putting back the one it started with.
    void EndTextEntry(bool restore);
    // Shakes the controller that drives `slot` when it is one of this machine's input slots.
    void PlayForceFeedback(const InputSlot& slot);

    // --- Sound and music.
    // Opens the sound device, closing the sounds and music of one opened before; without a device
    // the program ends.
    void InitSound();
    // Makes the music player on the sound device; without one the game goes on without music.
    void InitMusic();
    // Deletes the sound slots, the sound manager and the music player.
    void ReleaseSound();
    // Asks for the program to end once the frame in progress has returned.
    void RequestQuit();
    DisplaySizeList* DisplaySizes() const override;
    bool ChosenDisplaySize(uint32_t& packed) const override;

    // --- What the screens ask of the session and the master server (menu_host.cpp).
    void NewSession() override;
    void ServiceSession(uint32_t budgetMs) override;
    void EndSession() override;
    bool HostSession() override;
    void SendMapName(const std::string& path) override;
    bool CreateClient() override;
    bool EnumHosts(std::string_view hostName) override;
    bool ConnectToAnsweringHost() override;
    void SendLeaving() override;
    void LeaveHostsGame() override;
    void BeginSessionNameEntry(SessionName name) override;
    std::string SessionNameText(SessionName name) const override;
    std::string_view ChatInput() const override;
    std::vector<SessionPlayer> SessionPlayers() const override;
    void SetSessionInputSlot(InputSlot* slot) override;
    void SendColourChoice(int colour) override;
    void ChooseHostColour(int colour) override;
    std::vector<ServerListEntry> ListMasterServerGames() override;
    void RegisterWithMasterServer(const std::string& serverName, const std::string& mapTitle,
                                  int startPositions) override;

    // --- Engine side.
    gfx::Window* window = nullptr;
    gfx::Driver* driver = nullptr;
    SoundManager* soundManager = nullptr;
    std::array<Sound*, kSoundSlots> sounds{};
    std::unique_ptr<input::System> inputSystem;
    input::Keyboard* keyboard = nullptr;  // of inputSystem; null when not open
    input::Mouse* mouse = nullptr;
    std::array<uint8_t, 256> keyHeld{};
    std::array<uint8_t, 256> keyPressedRepeat{};  // first frame of a press, then every 17th
    std::array<int, 256> keyRepeatCounter{};
    bool mouseButton0 = false, mouseButton1 = false;
    float mouseDeltaX = 0, mouseWheel = 0;
    int textMaxSize = 0;
    char* textBuffer = nullptr;  // the caller's
    std::string textBackup;
    // Per axis X, Y, Z, Rx, Ry, Rz: seen near its centre since the last capture.
    std::array<bool, 6> axisCentred{};
    os::SettingsStore* settings = nullptr;  // where the settings live; null for the settings file
    // The player has been told that the stored settings cannot be read, or cannot be written
    // (until a write succeeds again).
    bool settingsReadReported = false;
    bool settingsWriteReported = false;
    bool quitRequested = false;

    // --- Round flags.
    bool timeWarningPlayed = false;
    bool nextMapRequested = false;  // the round-over step loads another map instead of restarting
    bool firstVictoryVoicePlayed = false;
    bool secondVictoryVoicePlayed = false;

    // --- Clocks, in tick-count milliseconds.
    uint32_t lastFrameTick = 0;

    const char* frameStats = nullptr;
    bool statsShown = false;
    GameApp* app = nullptr;
    NetSession* session = nullptr;  // null offline
    // Where the network sessions that the menu makes live; null for the real network.
    std::shared_ptr<session::Network> network;
    uint32_t lastMessageTick = 0;
    int lastTankSnapshotSequence = 0;
    int lastWorldSnapshotSequence = 0;

private:
    void RunIntro();
    void HandleEscape(uint32_t now);
    void RunRoundOver(uint32_t now);
    void ReturnToMainMenu();
    void TickSliced(float step);
    void UpdateRespawns(uint32_t now);
    void UpdateParticles(float dt);
    void ApplyTankSnapshot(std::span<const uint8_t> payload);
    void ApplyWorldSnapshot(std::span<const uint8_t> payload);
    // One event of a batch from `sender` (a client's id on the host), read with the batch's state.
    void ApplyNetEvent(const NetEvent& event, int sender, peer::Batch& batch);
    // Host: a client's shot, fired when it is one its own tank can fire now.
    void FireClientShot(const NetEvent& event, int sender, peer::Batch& batch);

    // The round is over: state 9, the next map asked for when one should follow, and the host
    // tells its clients.
    void EndRound(uint32_t now);

    // Steps that need the map class.
    void HideHint(MapHint* hint);
    // Deletes the map; the hint being shown was one of its own.
    void DeleteMap();
};

// Erases every message older than `seconds` at `now`, keeping the order of the rest.
void ExpireHudMessages(std::vector<HudMessage>& messages, float now, int seconds);
