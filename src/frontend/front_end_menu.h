// The one object behind every menu of the game program: the main menu and its pages, the lists,
// the set-up screens, and the briefing, mission-end and pause screens.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "frontend/map_info.h"
#include "frontend/server_list_entry.h"
#include "platform/gfx/types.h"
#include "platform/os/files.h"

class GameView;
struct InputSlot;
struct ControlBindings;

// One entry of the menu graph: a label on a page and its links to other items.
struct MenuItem {
    float y = 0;      // the label's vertical position in font coordinates; it is centred across
    float scale = 1;  // size factor on the text scale
    int id = 0;       // its index in the item array
    int page = -1;    // -1 for items that stand for a list page or are not shown
    int down = 0, up = 0, back = 0;  // the items selected by down, up and Escape
    int target = 0;                  // the item selected once this one is activated
    int editable = 0;                // 1 for the two text-entry items
    std::string label;
    bool enabled = false;  // disabled items are neither drawn nor reachable by up and down

    void Init(int id, int down, int up, int page, int back, int target, float y, std::string label, float scale = 1,
              int editable = 0);
    void Draw(float pulse, gfx::Color colour) const;
};

// The title of one page.
struct MenuPageHeader {
    float y = -0.15f;
    gfx::Color colour = 0xFFAABBFF;
    int page = -1;  // -1 when the page has no header
    std::string title;

    void Init(int page, float y, std::string title, gfx::Color colour);
    void Draw() const;
};

class FrontEndMenu {
public:
    static constexpr int kItems = 66;
    static constexpr int kPages = 11;
    static constexpr int kDevices = 15;  // input devices: two keyboard layouts and the controllers
    static constexpr int kColours = 8;
    // The key repeat: the main menu counts it in milliseconds, the pause menu and the screens
    // around a round in tick units (so about four times as long).
    static constexpr float kRepeatMs = 250;
    static constexpr float kRepeatTicks = 250;

    explicit FrontEndMenu(GameView* game);

    // The menu graph, once a frame while the menu is visible and no other screen owns the input;
    // while the pause menu is up it goes to the pause menu.
    void UpdateMainMenu(float elapsedMs);
    // The colour-selection screen, once a frame with the frame step.
    void UpdateColourSelect(float step);
    // The player set-up screen: teams, lives and computer opponents, then the round's start.
    void UpdatePlayerSetup(float step);
    // Both set-up screens: the colour areas, the device icons, the inviting arrows and the fields.
    void RenderPlayerSetup();
    // After every map load for play: starts a round on the map and goes to the set-up screens.
    void BeginGameSetup();
    // Loads and starts the campaign level of the game's campaign level; false when there is none.
    bool StartCampaignLevel();
    void UpdateBriefing(float step);
    void UpdateLevelWon(float step);
    void UpdateLevelLost(float step);
    void UpdatePauseMenu(float step);
    // The map's mission briefing (state 1) and end briefing (state 5) in their colours, each with
    // "Press enter to continue" under it.
    void DrawBriefing();
    void DrawEndBriefing();
    // The mission-failed choice and the pause menu with its confirmations, over the game's view.
    void DrawMissionFailed();
    void DrawPauseMenu();
    // A timed message: its lines from (x, y) down, white at `alpha` (0 to 1), its colour tags left
    // out.
    void DrawFadingText(const std::string& text, double x, double y, double alpha);
    // Enables the host page's team items for the colours that the map has start positions for.
    void EnableTeamItems();
    // Replaces the server list with the games the master server offers.
    void FetchServerList();

    // The current page and its list, drawn on the menu frame.
    void Render();
    // Rewrites the labels that show settings, names and values.
    void RefreshLabels();
    // The single-map and host-map list pages.
    void DrawMapList(float pulse);
    void DrawServerRow(const ServerListEntry& entry, float y, gfx::Color colour);

    // The campaign level stored for the campaign folder (1 when none is stored) becomes the game's.
    bool LoadCampaignProgress();
    // Stores the larger of the stored level (when below 1000) and the game's, which is raised to it.
    // False when it could not be written: the stored file stays as it was, and the player is told
    // the first time (again only after a write that succeeded).
    bool SaveCampaignProgress();
    bool progressWriteReported = false;
    // The header of the map at mapPath becomes the game's map: the host page's preview.
    void LoadSelectedMap();

    // The binding table that the controls page edits; null for a controller that is not there.
    ControlBindings* EditedBindings();
    // The page that the current item shows; -1 for none (a list page or no page at all).
    int CurrentPage() const;

    std::vector<ServerListEntry> serverList;
    size_t selectedServer = 0;  // index in serverList; serverList.size() when none is selected
    bool virudi = false;        // network play goes through the master server, else the local network
    GameView* game;
    bool visible = false;         // the main menu is up
    bool pauseMenuShown = false;  // the in-game pause menu is up
    int listIndex = 0;            // the selected row of the current list page
    std::array<std::array<float, 2>, kDevices> deviceIconPos{};
    std::array<std::array<float, 2>, kDevices> deviceIconCell{};
    std::array<const InputSlot*, kColours> savedUnitInputs{};  // the map's input bindings after colour selection
    std::array<int, kDevices> deviceChoice{};                  // 0 none, 1-4 a colour area
    std::array<bool, kDevices> deviceLatch{};
    int setupCursor = 0;
    int currentItem = 2;      // the selected item of the menu graph; its page is shown
    float repeatTimer = kRepeatMs;  // key repeat: milliseconds in the main menu, tick units on the screens
    int controlsDevice = 0;   // 0 and 1 the keyboard layouts, 2 and up the controllers
    bool capturing = false;   // a binding waits for input
    int retryChoice = 0;
    std::array<MenuPageHeader, kPages> headers{};
    std::array<MenuItem, kItems> items{};
    std::vector<MapInfo> mapList;               // the rows of the map and campaign-level lists
    std::vector<os::DirEntry> campaignFolders;  // the rows of the campaign list
    std::string campaignFolder;
    std::string mapTitle = "Tarvok Super Size";
    std::string mapPath = "Maps//supersize.map";
    MapInfo rotation;  // the chosen map or map list, with its position
    bool setupDone = false;
    bool levelWonStarted = false;
    uint32_t levelWonTick = 0;  // when the level-won screen was first shown; 0 between screens

    // The graphics settings as they were when the graphics page was opened, for its cancel.
    struct GraphicsSettings {
        int displaySizeIndex = 0;
        bool effectRendering = false;
        int shadowQuality = 0;
    } graphicsOnEntry;

private:
    // Start pressed on the colour-selection screen; false while it cannot finish yet.
    bool FinishColourSelect(bool network, bool campaign);
    // One step of the player set-up cursor: 0 up, 1 down, 2 left, 3 right.
    void MoveSetupCursor(int direction);
};

// The decimal text of a number.
std::string IntToString(int value);

// A picture presented at once, outside the frame, before a blocking network step.
void DrawPleaseWaitScreen();

// The factor by which the selected menu line grows and shrinks, one cycle about every 1.9 s.
float MenuPulse();
