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

namespace gfx {
class Device;
class Driver;
class Window;
}  // namespace gfx

class Base;
class Camera;
class Crate;
class Factory;
struct Flame;
class FloatingText;
class FrontEndMenu;
class GameApp;
class GameMap;
class GameObject;
class IntroLogo;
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

enum class GameState : int {
    MainMenu = 0,
    Briefing = 1,
    ColourSelect = 2,  // also the lobby of a network game
    PlayerSetup = 3,
    Playing = 4,
    LevelWon = 5,
    MissionEnding = 6,  // a campaign mission is decided; its end briefing shows for 1 s
    LevelLost = 7,
    Credits = 8,
    RoundOver = 9,  // waiting for the next map or a restart
};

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
    static constexpr int kInputSlots = 15;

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
    void CreateShadowMap();
    void ReleaseDevices();
    // Before a reset of the device (and at the end): every default-pool resource goes.
    void InvalidateDeviceObjects();
    // After a reset (and at start-up): the device side comes back, and the round's clocks move on
    // by the time the device was lost, so that rounds and respawns do not run on meanwhile.
    void RestoreDeviceObjects();
    // With a map loaded: light 0 is the scene's light and the others are off.
    void SetupLight();
    void CreateIntroLogo();
    // Draws the frame.
    void Render();
    // The main-menu frame of state 0: the intro while it runs, then the title and the menu.
    void RenderMenuFrame();
    // The passes and screens of the frame's drawing.
    void RenderWorld(bool shadowPass);
    void RenderMinimap(Tank* local, const std::vector<Tank*>& tankList, const std::list<Base*>& baseList,
                       GameMap* currentMap);
    void RenderPointSprites();
    void RenderFlameSprites(Camera* camera, float mapSize);
    void RenderCredits();
    void RenderHud();
    // The HUD's names of a unit and of a colour: the network player's, else the colour's.
    std::string UnitOwnerName(int unitId);
    std::string ColourOwnerName(int colour);
    void DrawVictoryMessage();
    void DrawScoreboard();
    // The player's gold, health, weapon and build price, anchored at (x, y) in screen fractions.
    void DrawPlayerPanel(TankController* controller, float x, float y);
    void LoadRegistrySettings();
    // False when the settings could not be written; the player is told the first time.
    bool SaveRegistrySettings();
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
    // False when the map could not be loaded.
    bool LoadMap(std::string path);
    // --- Rounds, victory and time limits.
    // Builds the world of a round on the loaded map and starts its clocks and music.
    void StartRound();
    // Makes the round's objects, tanks and controllers from the map.
    void PopulateWorld();
    void ResetRoundTimers();
    // The same map again, in play at once; the host tells its clients and sends them the world.
    void RestartRound();
    // Outside campaigns, each tick of play: base victory, the time warning and the time limit.
    void CheckSkirmishEnd();
    // In a campaign, each tick of play: the gold goal and the time limit of the mission.
    void CheckMissionEnd();
    // Every base down to 1 hit point until a base victory ends the round.
    void StartSuddenDeath();
    // The credits before the program ends; Escape ends it.
    void RunQuitScreen();
    // The first hint still to be shown whose point is on the screen; null when none.
    MapHint* FindTriggeredHint();

    // The next in-game music track.
    void PlayNextGameTrack();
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
    // Binds what the player presses to the entry of device 0-1 (keyboard layouts) or 2 and up
    // (controller device - 2) that waits for input.
    void CaptureBinding(int device);
    void SetDefaultBindings();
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
    // The fullscreen size chosen in the options menu, width | height << 16; false when the
    // application offers none.
    bool ChosenDisplaySize(uint32_t& packed) const;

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
    Mp3Player* music = nullptr;
    SoundManager* soundManager = nullptr;
    std::array<Sound*, kSoundSlots> sounds{};
    std::unique_ptr<input::System> inputSystem;
    input::Keyboard* keyboard = nullptr;  // of inputSystem; null when not open
    input::Mouse* mouse = nullptr;
    std::array<uint8_t, 256> keyState{};     // by scan code; bit 7 = down
    std::array<uint8_t, 256> keyReleased{};  // released-edge latches; the reader that acts clears one
    std::array<uint8_t, 256> keyHeld{};
    std::array<uint8_t, 256> keyPressedRepeat{};  // first frame of a press, then every 17th
    std::array<int, 256> keyRepeatCounter{};
    bool mouseButton0 = false, mouseButton1 = false;
    float mouseDeltaX = 0, mouseWheel = 0;
    std::array<ControlBindings, 2> keyboardBindings{};
    bool textEntryActive = false;
    bool keyCaptured = false;  // set by CaptureBinding, cleared by the set-up page
    std::vector<std::unique_ptr<Joystick>> joysticks;
    std::array<InputSlot, kInputSlots> inputSlots{};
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

    GameState state = GameState::MainMenu;

    // --- Clocks, in tick-count milliseconds.
    uint32_t lastFrameTick = 0;
    uint32_t stateChangeTick = 0;  // 0 means none
    uint32_t creditsStartTick = 0;

    const char* frameStats = nullptr;
    bool statsShown = false;
    bool soundOn = false;
    bool musicOn = false;
    GameApp* app = nullptr;
    std::vector<HudMessage> hudMessages;
    NetSession* session = nullptr;  // null offline
    FrontEndMenu* menu = nullptr;
    MapHint* activeHint = nullptr;  // the campaign hint being shown
    uint32_t pauseStartTick = 0;    // 0 when not paused
    uint32_t lastMessageTick = 0;
    bool scoreboardShown = false;
    int lastTankSnapshotSequence = 0;
    int lastWorldSnapshotSequence = 0;
    IntroLogo* introLogo = nullptr;
    std::array<bool, 4> colourSlotAvailable{};
    int startDelay = 0;  // seconds from round start to the first world step

private:
    bool PauseMenuUp() const;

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

    // The period of the images of world objects: the map size on a wrap-around map.
    float WrapPeriod() const;
    void RenderShadowMap();
    // The highest point a world object's model or a wall can reach, for the shadow pass's fit.
    float SceneTop() const;
    // Writes the text over the ground point when that is on screen.
    void DrawLabel(float x, float z, std::string_view text);
    // Parts of the HUD.
    void DrawBuildingBar(float x, float z, float health, float hitTimer);
    void DrawRespawnCountdowns(uint32_t now);
    void DrawRoundClocks(uint32_t now);
    // The scores of the tanks of the first `count` controllers, by controller.
    std::vector<float> ControllerScores(size_t count) const;

    // The shots other than the flamethrower's, and the flamethrower's that are on screen.
    void RenderShots(float minX, float minZ, float maxX, float maxZ, float wrapPeriod);
    std::vector<Flame> VisibleFlames();

    // Steps that need the map class.
    void HideHint(MapHint* hint);
    // Deletes the map; the hint being shown was one of its own.
    void DeleteMap();
};

// Erases every message older than `seconds` at `now`, keeping the order of the rest.
void ExpireHudMessages(std::vector<HudMessage>& messages, float now, int seconds);
