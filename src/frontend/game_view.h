// The game as the screens see it: the world of the round, with what the menus, the HUD and the
// frame's drawing read (the state code, the input latches, the screens' clocks and flags, the HUD
// messages, music and sound switches), the frame's drawing itself, and what the screens ask of the
// game (the network session with its players and names, the master server, maps, rounds and
// settings). The game implements the requests; the screens never reach the session, the master
// server or the game object themselves.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/hud_message.h"
#include "frontend/server_list_entry.h"
#include "shell/input/control_bindings.h"
#include "shell/input/input_slot.h"
#include "shell/input/joystick.h"
#include "world/round/world.h"

class Base;
class Camera;
struct Flame;
class FrontEndMenu;
class GameMap;
class IntroLogo;
struct MapHint;
class Mp3Player;
class Tank;
class TankController;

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

// The fullscreen sizes the options menu offers, width | height << 16, in mode order, and the
// chosen one.
struct DisplaySizeList {
    int displaySizeIndex = 0;
    std::vector<uint32_t> displaySizes;
};

// A player of the network session, as the HUD and the set-up screens name and place it.
struct SessionPlayer {
    std::string name;
    int unitId = -1;  // the tank it drives; -1 before it has one
    int colour = -1;
};

// The first player of the list who drives the unit, or null.
const SessionPlayer* PlayerOfUnit(const std::vector<SessionPlayer>& players, int unitId);

// The two names of the session that the menu edits: the local player's and the hosted game's.
enum class SessionName { Player, Server };

class GameView : public World {
public:
    static constexpr int kInputSlots = 15;

    // --- The frame's drawing (render.cpp, hud.cpp, minimap.cpp, credits.cpp, menu_render.cpp).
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

    // --- What the screens ask of the game's frame, rounds, maps, devices and settings.
    // With a map loaded: light 0 is the scene's light and the others are off.
    virtual void SetupLight() = 0;
    virtual void CreateShadowMap() = 0;
    // False when the map could not be loaded.
    virtual bool LoadMap(std::string path) = 0;
    // Builds the world of a round on the loaded map and starts its clocks and music.
    virtual void StartRound() = 0;
    // Makes the round's objects, tanks and controllers from the map.
    virtual void PopulateWorld() = 0;
    virtual void ResetRoundTimers() = 0;
    // The same map again, in play at once; the host tells its clients and sends them the world.
    virtual void RestartRound() = 0;
    // The next in-game music track.
    virtual void PlayNextGameTrack() = 0;
    // The credits before the program ends; Escape ends it.
    virtual void RunQuitScreen() = 0;
    virtual void LoadRegistrySettings() = 0;
    // False when the settings could not be written; the player is told the first time.
    virtual bool SaveRegistrySettings() = 0;
    // Binds what the player presses to the entry of device 0-1 (keyboard layouts) or 2 and up
    // (controller device - 2) that waits for input.
    virtual void CaptureBinding(int device) = 0;
    virtual void SetDefaultBindings() = 0;
    // The sizes the options menu offers; null when the program offers none.
    virtual DisplaySizeList* DisplaySizes() const = 0;
    // The fullscreen size chosen in the options menu, width | height << 16; false when the
    // application offers none.
    virtual bool ChosenDisplaySize(uint32_t& packed) const = 0;

    // --- The network session: there is one (InSession) from the network page on until the game
    // leaves it.
    // A new session over the menu's network, in place of any before.
    virtual void NewSession() = 0;
    // Lets the session deliver what it has, for up to `budgetMs`.
    virtual void ServiceSession(uint32_t budgetMs) = 0;
    // Shuts the session down and deletes it; nothing when there is none.
    virtual void EndSession() = 0;
    // Makes the session the host of a game; false when there is no session or it cannot.
    virtual bool HostSession() = 0;
    // Tells every player of the session the path of the map played.
    virtual void SendMapName(const std::string& path) = 0;
    // Makes the session a client; false when there is no session or it cannot.
    virtual bool CreateClient() = 0;
    // Lists the hosts that answer at `hostName` (the local network when empty), blocking; false
    // when there is no session or no query could be sent.
    virtual bool EnumHosts(std::string_view hostName) = 0;
    // Joins the host that answered first, with the please-wait picture up while it blocks; false
    // when no host answered.
    virtual bool ConnectToAnsweringHost() = 0;
    // A client tells its host that it leaves; LeaveHostsGame also stops counting as joined.
    virtual void SendLeaving() = 0;
    virtual void LeaveHostsGame() = 0;

    // Starts the text entry into one of the session's names.
    virtual void BeginSessionNameEntry(SessionName name) = 0;
    virtual std::string SessionNameText(SessionName name) const = 0;
    // The chat line being typed; empty without a session.
    virtual std::string_view ChatInput() const = 0;
    // The session's players in its order; none without a session.
    virtual std::vector<SessionPlayer> SessionPlayers() const = 0;

    // The input slot of this machine's player in a network game.
    virtual void SetSessionInputSlot(InputSlot* slot) = 0;
    // A client asks its host for the colour.
    virtual void SendColourChoice(int colour) = 0;
    // The host's own player takes the colour, as a client's request would on the host.
    virtual void ChooseHostColour(int colour) = 0;

    // --- The master server.
    // The games it offers; none when it cannot be asked or does not answer.
    virtual std::vector<ServerListEntry> ListMasterServerGames() = 0;
    // Announces a hosted game.
    virtual void RegisterWithMasterServer(const std::string& serverName, const std::string& mapTitle,
                                          int startPositions) = 0;

    // --- What the screens read and set.
    GameState state = GameState::MainMenu;
    FrontEndMenu* menu = nullptr;
    IntroLogo* introLogo = nullptr;
    Mp3Player* music = nullptr;
    bool soundOn = false;
    bool musicOn = false;
    std::array<uint8_t, 256> keyState{};     // by scan code; bit 7 = down
    std::array<uint8_t, 256> keyReleased{};  // released-edge latches; the reader that acts clears one
    std::array<ControlBindings, 2> keyboardBindings{};
    bool textEntryActive = false;
    bool keyCaptured = false;  // set by CaptureBinding, cleared by the set-up page
    std::vector<std::unique_ptr<Joystick>> joysticks;
    std::array<InputSlot, kInputSlots> inputSlots{};
    // --- Clocks, in tick-count milliseconds.
    uint32_t stateChangeTick = 0;  // 0 means none
    uint32_t creditsStartTick = 0;
    uint32_t pauseStartTick = 0;  // 0 when not paused
    std::vector<HudMessage> hudMessages;
    MapHint* activeHint = nullptr;  // the campaign hint being shown
    bool scoreboardShown = false;
    std::array<bool, 4> colourSlotAvailable{};
    int startDelay = 0;  // seconds from round start to the first world step

protected:
    bool PauseMenuUp() const;

    // The period of the images of world objects: the map size on a wrap-around map.
    float WrapPeriod() const;
    void RenderShadowMap();
    // The highest point that the models of the objects and the walls the scene pass draws in the
    // view can reach, for the shadow pass's fit.
    float SceneTop() const;
    // The shadow pass's walls: those RenderWalls draws over the rectangle, but only where they
    // can reach the texels the pass draws.
    void RenderShadowWalls(float minX, float minZ, float maxX, float maxZ);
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
};
