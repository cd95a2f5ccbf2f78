// The main menu's input: moving along the graph, values changed with left and right, Escape, the
// action of every activated item, and the capture of a new control binding.
#include <algorithm>
#include <cmath>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/screen_input.h"
#include "platform/os/numbers.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "shell/tick_units.h"
#include "world/map/game_map.h"

namespace {

using namespace screens;

// Loaded into repeatTimer after a capture. While the timer is above kRepeatMs, letting go of the
// keys does not clear it, so the wait runs on.
constexpr float kAfterCaptureMs = 500;
// The limit for all enabled teams together, not for one team.
constexpr int kMaxTeamTanks = 8;
// Mouse sensitivity in whole hundredths, so that steps never drift.
constexpr int kMinSensitivity = 1, kMaxSensitivity = 16;

const char* const kMenuMusic = "Music//menu.mp3";
const std::string kMapsFolder = "Maps//";
const std::string kCampaignsFolder = "Campaigns//";

// Items with a meaning of their own.
enum Item : int {
    // Also a real index into the item table: Update falls back to it when the current item is out
    // of range.
    kNone = 0,
    kPlayCampaign = 1,
    kPlaySingleMap = 2,
    kPlayNetwork = 3,
    kExitConfirm = 6,
    kPlayerName = 8,
    kPlayVirudi = 9,
    kPlayLocal = 10,
    kSetupGraphics = 13,
    kResolutionList = 17,
    kShadows = 18,
    kShadowQuality = 19,
    kGraphicsApply = 20,
    kGraphicsCancel = 21,
    kSingleMapList = 22,
    kHostMapList = 23,
    kCampaignList = 25,
    kLevelList = 26,
    // The binding rows must stay consecutive: RunAction tests them as a range, and BindingRole
    // repeats their numbers as literals.
    kFirstBinding = 27,
    kLastBinding = 35,
    kSensitivity = 36,
    kControlType = 37,
    kDeviceSelector = 38,
    kSetDefaults = 39,
    kControlsCancel = 40,
    kControlsApply = 41,
    kSoundEffects = 42,
    kMusic = 43,
    kServerName = 53,
    kHostMap = 54,
    kTeamGame = 56,
    // Team ids must stay consecutive too, since an id less kFirstTeam is the index into
    // tanksPerTeam.
    kFirstTeam = 57,
    kLastTeam = 60,
    kStartGame = 61,
    kCreateGame = 62,
    kJoinGame = 63,
    kServerList = 65,
};

enum class Direction { None, Down, Up, Right, Left };

// One step through a list of `count` rows, wrapping at both ends.
int StepIndex(int index, int count, int delta) {
    if (count <= 0) return 0;
    // An index left over from a longer list goes to the first row without taking the step.
    if (index < 0 || index >= count) return 0;
    // Adding count keeps the sum from going negative: with 5 rows, 0 stepped by -1 gives 4 % 5 =
    // 4, and 4 stepped by 1 gives 10 % 5 = 0.
    return (index + delta + count) % count;
}

bool InRange(int index, size_t count) { return index >= 0 && size_t(index) < count; }

// The role that a binding row sets, by the table's control type.
ControlRole BindingRole(int item, bool basic) {
    // The first four rows change their role with the table's basic flag, the others do not. Row 35
    // has no case of its own and takes the default.
    switch (item) {
        case 27: return basic ? ControlRole::MoveForward : ControlRole::MoveUp;
        case 28: return basic ? ControlRole::MoveReverse : ControlRole::MoveDown;
        case 30: return basic ? ControlRole::StrafeRight : ControlRole::MoveRight;
        case 29: return basic ? ControlRole::StrafeLeft : ControlRole::MoveLeft;
        case 31: return ControlRole::RotateClockwise;
        case 32: return ControlRole::RotateCounterClockwise;
        case 33: return ControlRole::Build;
        case 34: return ControlRole::Fire;
        default: return ControlRole::ChangeWeapon;
    }
}

// The path of the map that a list row starts: a map list's first map, else the row's file. False
// for a map list without maps and for a name that is not a bare file name.
bool RowMapPath(const MapInfo& row, std::string& path) {
    if (row.mapListFlag) {
        if (row.mapNames.empty() || !os::IsBareFileName(row.mapNames.front())) return false;
        // Names in a map list carry no extension, so it is added here; a directory entry's name
        // already has it.
        path = kMapsFolder + row.mapNames.front() + ".map";
        return true;
    }
    if (!os::IsBareFileName(row.entry.name)) return false;
    path = kMapsFolder + row.entry.name;
    return true;
}

// Made anew for each update and holding nothing but references, so whatever must last until the
// next pass belongs in FrontEndMenu or GameView. The constructor dereferences menu.game, which
// must be set.
class MainMenu {
public:
    explicit MainMenu(FrontEndMenu& menu) : m_(menu), g_(*menu.game) {}

    void Update(float elapsedMs);

private:
    // There is no range check here: ids from item links or stored state must be checked with
    // InRange first.
    MenuItem& ItemAt(int id) { return m_.items[size_t(id)]; }
    void Navigate(Direction direction);
    void Follow(Direction direction);
    void ChangeValue(int delta);
    void Activate();
    void RunAction(int item);
    void UpdateCapture();

    void PrepareOfflinePlay();
    void FillCampaignFolders();
    void FillSingleMapList();
    void FillLevelList();
    void StartChosenMap();
    void ChooseHostMap();
    void OpenCampaign();
    void StartChosenLevel();
    void BeginBindingCapture(int item);
    void HostGame();
    void Join();
    void JoinSelectedGame();
    void ConnectToAnsweringHost();
    void ToggleMusic();

    FrontEndMenu& m_;
    GameView& g_;
};

// One pass of the menu: gather the input, refresh which items are enabled, handle Escape, then
// either act or let the repeat timer run, and last serve a capture. At most one activation or one
// step happens in a pass.
void MainMenu::Update(float elapsedMs) {
    bool select = TakeLatch(g_, kKeyReturn);
    bool up = KeyHeld(g_, kKeyUp), down = KeyHeld(g_, kKeyDown), left = KeyHeld(g_, kKeyLeft), right = KeyHeld(g_, kKeyRight);
    // Every input slot is merged with the keyboard, so a controller drives the menu whatever
    // device is being edited.
    for (const InputSlot& slot : g_.inputSlots) {
        select = select || slot.fireReleased;
        right = right || slot.moveX > kStickThreshold || slot.turn > kStickThreshold;
        left = left || slot.moveX < -kStickThreshold || slot.turn < -kStickThreshold;
        up = up || slot.moveZ > kStickThreshold;
        down = down || slot.moveZ < -kStickThreshold;
    }
    // Letting go makes the next press act at once.
    if (!select && !up && !down && !left && !right && m_.repeatTimer <= FrontEndMenu::kRepeatMs) m_.repeatTimer = 0;

    // Sensitivity applies to device 0 alone; with another device chosen, Follow steps over the
    // item.
    ItemAt(kSensitivity).enabled = m_.controlsDevice == 0;
    // This only switches the team items off. EnableTeamItems is what brings them back when the
    // team game is turned on or a map is read.
    if (!g_.teamGame)
        for (int id = kFirstTeam; id <= kLastTeam; ++id) ItemAt(id).enabled = false;
    // Directions are dropped while a name is typed, but select still gets through, which is why
    // the name items check textEntryActive themselves.
    if (g_.textEntryActive) up = down = left = right = false;

    // Must come before the first use of currentItem as an index below.
    if (!InRange(m_.currentItem, FrontEndMenu::kItems)) m_.currentItem = kNone;
    if (TakeLatch(g_, kKeyEscape)) {
        // The lists share one row index, so a row from the list being left must not carry over to
        // the next.
        m_.listIndex = 0;
        m_.repeatTimer = 0;
        if (m_.currentItem == kExitConfirm) {
            g_.RunQuitScreen();
            return;
        }
        m_.currentItem = ItemAt(m_.currentItem).back;
    }

    // One direction wins when several are held, in the order down, up, right, left.
    Direction direction = down    ? Direction::Down
                          : up    ? Direction::Up
                          : right ? Direction::Right
                          : left  ? Direction::Left
                                  : Direction::None;
    // Select is tested before the directions, and only a step in a direction starts the repeat
    // timer. During a capture nothing is activated or moved, so the pressed key can be bound.
    if (m_.repeatTimer <= 0 && !m_.capturing) {
        if (select) {
            Activate();
        } else if (direction != Direction::None) {
            Navigate(direction);
            m_.repeatTimer = FrontEndMenu::kRepeatMs;
        }
    } else {
        m_.repeatTimer -= elapsedMs;
    }

    // A capture begun by Activate above gets its first look at the input in this same pass.
    if (m_.capturing) UpdateCapture();
}

// Left and right change the current item's value and never leave it. Up and down move the row
// while a list is current, and otherwise follow the links between items.
void MainMenu::Navigate(Direction direction) {
    const int c = m_.currentItem;
    const int delta = direction == Direction::Down || direction == Direction::Right ? 1 : -1;
    if (direction == Direction::Right || direction == Direction::Left) {
        ChangeValue(delta);
        return;
    }
    switch (c) {
        case kResolutionList:
            if (DisplaySizeList* sizes = g_.DisplaySizes())
                sizes->displaySizeIndex = StepIndex(sizes->displaySizeIndex, int(sizes->displaySizes.size()), delta);
            return;
        case kSingleMapList:
        case kHostMapList:
        case kLevelList:
            // These three lists share mapList, so the list must be refilled before one of them
            // becomes current.
            m_.listIndex = StepIndex(m_.listIndex, int(m_.mapList.size()), delta);
            return;
        case kCampaignList:
            m_.listIndex = StepIndex(m_.listIndex, int(m_.campaignFolders.size()), delta);
            return;
        case kServerList:
            // The positions are the entries and, after the last, none selected.
            if (!m_.serverList.empty()) {
                // With 3 servers there are 4 positions, and position 3 means none.
                size_t positions = m_.serverList.size() + 1;
                // The minimum turns an outdated selection into none. A delta of -1 becomes the
                // largest size_t, but unsigned wrap-around makes it a step back: from 0 of 4
                // positions the sum comes to 3.
                m_.selectedServer = (std::min(m_.selectedServer, positions - 1) + positions + size_t(delta)) % positions;
            }
            return;
        default:
            Follow(direction);
    }
}

void MainMenu::Follow(Direction direction) {
    auto next = [&](int id) { return direction == Direction::Down ? ItemAt(id).down : ItemAt(id).up; };
    int id = next(m_.currentItem);
    // A ring of disabled items ends where it began.
    for (int steps = 0; steps < FrontEndMenu::kItems && InRange(id, FrontEndMenu::kItems) && !ItemAt(id).enabled; ++steps)
        id = next(id);
    // A link that leads outside the table leaves the current item as it was.
    if (InRange(id, FrontEndMenu::kItems)) m_.currentItem = id;
}

void MainMenu::ChangeValue(int delta) {
    const int c = m_.currentItem;
    if (c == kDeviceSelector) {
        // Positions 0 and 1 are the two keyboard tables and the joysticks follow from 2, the
        // numbering that EditedBindings decodes. With one joystick, a step right from 2 wraps to
        // 0.
        m_.controlsDevice = StepIndex(m_.controlsDevice, 2 + int(g_.joysticks.size()), delta);
    } else if (c == kSensitivity) {
        // Rounding first removes the float's error: 0.05 reads as 5, steps to 6 and is stored as
        // 0.06.
        int hundredths = int(std::lround(globalState.mouseSensitivity * 100.0f)) + delta;
        // Only the limit in the direction of the step is applied. From a stored 0.30, right goes
        // to 0.16 at once, while left goes to 0.29 and on down by single steps.
        hundredths = delta > 0 ? std::min(hundredths, kMaxSensitivity) : std::max(hundredths, kMinSensitivity);
        globalState.mouseSensitivity = float(hundredths) / 100.0f;
    } else if (c >= kFirstTeam && c <= kLastTeam) {
        int& size = g_.tanksPerTeam[size_t(c - kFirstTeam)];
        if (delta > 0) {
            // Disabled teams do not count. With enabled teams of 3, 3 and 1 the sum is 7, so one
            // more tank fits; at 8 a press to the right does nothing.
            int sum = 0;
            for (int id = kFirstTeam; id <= kLastTeam; ++id)
                if (ItemAt(id).enabled) sum += g_.tanksPerTeam[size_t(id - kFirstTeam)];
            if (sum < kMaxTeamTanks) ++size;
        } else if (size > 1) {
            --size;
        }
    }
}

// The item's target becomes current before the action runs, so that the action can overrule it.
// Failed actions rely on this to send the player back to their list.
void MainMenu::Activate() {
    const int a = m_.currentItem;
    m_.currentItem = ItemAt(a).target;
    RunAction(a);
}

void MainMenu::RunAction(int item) {
    const bool session = g_.InSession();
    // Items without a case here, other than the binding rows, do no more than move to their
    // target.
    switch (item) {
        case kPlayCampaign:
            PrepareOfflinePlay();
            m_.setupDone = false;
            FillCampaignFolders();
            break;
        case kPlaySingleMap:
            PrepareOfflinePlay();
            FillSingleMapList();
            break;
        case kPlayNetwork:
            // The order matters: the old session ends before a new one is made, and the settings
            // are loaded only once there is a session to take the names.
            g_.EndSession();
            g_.localTankId = -1;
            g_.NewSession();
            // The stored player and server names go into the new session.
            g_.LoadRegistrySettings();
            g_.localTank = nullptr;
            m_.rotation.current = 1;
            break;
        case kExitConfirm:
            g_.RunQuitScreen();
            break;
        case kPlayerName:
            if (session && !g_.textEntryActive) g_.BeginSessionNameEntry(SessionName::Player);
            break;
        case kPlayVirudi:
            m_.virudi = true;
            break;
        case kPlayLocal:
            m_.virudi = false;
            break;
        case kSetupGraphics:
            // Kept for kGraphicsCancel, since the graphics items change the live settings at once.
            m_.graphicsOnEntry = {g_.DisplaySizes() ? g_.DisplaySizes()->displaySizeIndex : 0, globalState.effectRendering,
                                  globalState.shadowQuality};
            break;
        case kShadows:
            if (globalState.effectsUnsupported) break;
            globalState.effectRendering = !globalState.effectRendering;
            // The shadow map is otherwise made only at start-up and when the device comes back.
            if (globalState.effectRendering && !globalState.shadowMap) g_.CreateShadowMap();
            break;
        case kShadowQuality:
            // Goes round 1, 2, 3 and back to 1, as 3 % 3 + 1 is 1.
            globalState.shadowQuality = globalState.shadowQuality % 3 + 1;
            break;
        case kGraphicsApply:
        case kControlsApply:
            g_.SaveRegistrySettings();
            break;
        case kGraphicsCancel:
            if (DisplaySizeList* sizes = g_.DisplaySizes()) sizes->displaySizeIndex = m_.graphicsOnEntry.displaySizeIndex;
            // The support flag is asked again, so that restoring the old choice cannot turn on
            // effects the device does not support.
            globalState.effectRendering = m_.graphicsOnEntry.effectRendering && !globalState.effectsUnsupported;
            globalState.shadowQuality = m_.graphicsOnEntry.shadowQuality;
            break;
        case kSingleMapList:
            StartChosenMap();
            break;
        case kHostMapList:
            ChooseHostMap();
            break;
        case kCampaignList:
            OpenCampaign();
            break;
        case kLevelList:
            StartChosenLevel();
            break;
        case kControlType:
            // Each table has its own flag, and BindingRole reads it when a row is activated, so
            // the same row can then set another role.
            if (ControlBindings* table = m_.EditedBindings()) table->basic = !table->basic;
            break;
        case kSetDefaults:
            g_.SetDefaultBindings();
            break;
        case kControlsCancel:
            // Changes made on the controls screen are live but unsaved until applied, so reading
            // the stored settings again undoes them.
            g_.LoadRegistrySettings();
            break;
        case kSoundEffects:
            g_.soundOn = !g_.soundOn;
            g_.SaveRegistrySettings();
            break;
        case kMusic:
            ToggleMusic();
            break;
        case kServerName:
            if (session && !g_.textEntryActive) g_.BeginSessionNameEntry(SessionName::Server);
            break;
        case kHostMap:
            FillSingleMapList();
            break;
        case kTeamGame:
            g_.teamGame = !g_.teamGame;
            // Turning the team game off needs nothing here, because Update disables the team items
            // on its next pass.
            if (g_.teamGame) m_.EnableTeamItems();
            break;
        case kStartGame:
            HostGame();
            break;
        case kCreateGame:
            m_.LoadSelectedMap();
            break;
        case kJoinGame:
            Join();
            break;
        case kServerList:
            JoinSelectedGame();
            break;
        default:
            if (item >= kFirstBinding && item <= kLastBinding) BeginBindingCapture(item);
            break;
    }
}

void MainMenu::UpdateCapture() {
    // Looked up on each pass, so a capture ends quietly if the joystick being edited has gone.
    ControlBindings* table = m_.EditedBindings();
    if (!table) {
        m_.capturing = false;
        return;
    }
    if (KeyHeld(g_, kKeyEscape)) {
        // Escape cancels the capture: the entry gets its former code and name back, and the key
        // itself is not bound.
        ControlBinding& entry = table->entries[size_t(table->captureIndex)];
        entry.code = entry.previousCode;
        entry.name = entry.previousName;
        m_.capturing = false;
        return;
    }
    g_.CaptureBinding(m_.controlsDevice);
    if (g_.keyCaptured) {
        m_.capturing = false;
        // Cleared so that a leftover flag cannot end the next capture before a key is pressed.
        g_.keyCaptured = false;
        // The key just bound must not act on the menu at once.
        m_.repeatTimer = kAfterCaptureMs;
    }
}

void MainMenu::PrepareOfflinePlay() {
    g_.EndSession();
    g_.localTank = nullptr;
    // Level 0 stands for no campaign; opening one sets the level to 1 or more through
    // LoadCampaignProgress.
    g_.campaignLevel = 0;
    m_.listIndex = 0;
    m_.mapList.clear();
}

void MainMenu::FillCampaignFolders() {
    m_.campaignFolders.clear();
    // The names become parts of paths later on, so entries that are not bare names are left out
    // along with plain files.
    for (os::DirEntry& entry : os::ListDirectory("Campaigns"))
        if (entry.isDirectory && os::IsBareFileName(entry.name)) m_.campaignFolders.push_back(std::move(entry));
}

// Reads all headers first and sorts the maps into groups afterwards, so no file is opened twice.
// Both the single-map list and the host's list are filled here.
void MainMenu::FillSingleMapList() {
    m_.mapList.clear();
    std::vector<MapInfo> maps;
    for (const os::DirEntry& file : ListMapFiles("Maps")) {
        MapInfo info;
        int32_t levelId = 0;
        ReadMapHeader(kMapsFolder + file.name, levelId, info);
        info.entry = file;
        maps.push_back(std::move(info));
    }
    // Grouped by player count, 1 first, each group in listing order.
    for (int players = 1; players <= 8; ++players)
        for (const MapInfo& info : maps) {
            // Maps with a count outside 1 to 8 match no group and are not listed, such as a
            // map-list file whose player count is missing and reads as 0.
            if (info.maxPlayers != players) continue;
            // Puts the cursor on the map last chosen for hosting. If several maps bear that title,
            // the last one listed gets it.
            if (info.title == m_.mapTitle) m_.listIndex = int(m_.mapList.size());
            m_.mapList.push_back(info);
        }
    if (!InRange(m_.listIndex, m_.mapList.size())) m_.listIndex = 0;
}

void MainMenu::FillLevelList() {
    m_.mapList.clear();
    const std::string folder = kCampaignsFolder + m_.campaignFolder;
    struct Level {
        int32_t id;
        MapInfo info;
    };
    std::vector<Level> levels;
    for (const os::DirEntry& file : ListMapFiles(folder)) {
        Level level{0, {}};
        ReadMapHeader(folder + "//" + file.name, level.id, level.info);
        level.info.entry = file;
        levels.push_back(std::move(level));
    }
    // Levels 1 to the one reached, each the first file of its number; a missing level ends the
    // list and the campaign starts over.
    for (int32_t k = 1; k <= g_.campaignLevel; ++k) {
        auto found = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return l.id == k; });
        if (found == levels.end()) {
            g_.campaignLevel = 1;
            break;
        }
        MapInfo row = found->info;
        row.title = os::FormatC("%d. ", k) + row.title;
        m_.mapList.push_back(std::move(row));
    }
}

void MainMenu::StartChosenMap() {
    std::string path;
    // The index is checked before the row is read, which also covers an empty list. On failure the
    // list becomes current again, as Activate has already moved on.
    if (!InRange(m_.listIndex, m_.mapList.size()) || !RowMapPath(m_.mapList[size_t(m_.listIndex)], path)) {
        m_.currentItem = kSingleMapList;
        return;
    }
    m_.rotation = m_.mapList[size_t(m_.listIndex)];
    // For a map list, entry 0 is the map loaded here, so the next one to play is entry 1.
    m_.rotation.current = 1;
    if (!g_.LoadMap(path)) {
        m_.currentItem = kSingleMapList;
        return;
    }
    m_.BeginGameSetup();
}

void MainMenu::ChooseHostMap() {
    // A map list cannot be hosted.
    if (!InRange(m_.listIndex, m_.mapList.size()) || m_.mapList[size_t(m_.listIndex)].mapListFlag) {
        m_.currentItem = kHostMapList;
        return;
    }
    const MapInfo& row = m_.mapList[size_t(m_.listIndex)];
    std::string path;
    if (!RowMapPath(row, path)) {
        m_.currentItem = kHostMapList;
        return;
    }
    // Must be set before LoadSelectedMap, which reads the header from mapPath. HostGame later
    // loads the same path, and mapTitle finds the row again when the list is refilled.
    m_.mapPath = path;
    m_.mapTitle = row.title;
    m_.rotation = row;
    m_.rotation.current = 1;
    m_.LoadSelectedMap();
}

void MainMenu::OpenCampaign() {
    if (!InRange(m_.listIndex, m_.campaignFolders.size())) {
        m_.currentItem = kCampaignList;
        return;
    }
    m_.campaignFolder = m_.campaignFolders[size_t(m_.listIndex)].name;
    // Must come before FillLevelList, which lists levels only up to the campaignLevel set here.
    m_.LoadCampaignProgress();
    FillLevelList();
    m_.currentItem = kLevelList;
    // Starts on the highest level reached: level 3 of 3 rows gives row 2. The inner maximum keeps
    // the upper bound at 0 for an empty list, since std::clamp needs bounds in order.
    m_.listIndex = std::clamp(g_.campaignLevel - 1, 0, std::max(int(m_.mapList.size()) - 1, 0));
}

void MainMenu::StartChosenLevel() {
    if (!InRange(m_.listIndex, m_.mapList.size())) {
        m_.currentItem = kLevelList;
        return;
    }
    // Row i is level i + 1, the first file of that number: the one that the level start loads.
    g_.campaignLevel = m_.listIndex + 1;
    m_.currentItem = kNone;
    if (!m_.StartCampaignLevel()) {
        // The start may have failed after leaving the menu, so the state is put back as well as
        // the item.
        g_.state = GameState::MainMenu;
        m_.currentItem = kPlayCampaign;
    }
}

void MainMenu::BeginBindingCapture(int item) {
    ControlBindings* table = m_.EditedBindings();
    if (!table) return;
    // The role's number, not the row's, tells the table what to capture.
    table->BeginCapture(int(BindingRole(item, table->basic)));
    m_.capturing = true;
}

void MainMenu::HostGame() {
    g_.localTankId = -1;
    g_.SaveRegistrySettings();
    DrawPleaseWaitScreen();
    // The map is loaded before the clients can be told its name.
    if (g_.HostSession() && g_.LoadMap(m_.mapPath)) {
        // Reached only when hosting and loading have both succeeded.
        g_.SendMapName(m_.mapPath);
        if (m_.virudi) g_.RegisterWithMasterServer(g_.SessionNameText(SessionName::Server), m_.mapTitle,
                                                   g_.map ? g_.map->startPositionCount : 0);
        m_.BeginGameSetup();
        m_.currentItem = kNone;
        return;
    }
    // Also taken when the session was hosted but its map did not load, so no session is left
    // running without a map.
    g_.EndSession();
    m_.currentItem = kPlayNetwork;
}

void MainMenu::Join() {
    g_.SaveRegistrySettings();
    g_.localTankId = -1;
    // The session comes from kPlayNetwork; without one there is nothing to join.
    if (!g_.InSession()) return;
    if (m_.virudi) {
        // Here joining takes two steps: the list and the client are prepared now, and
        // JoinSelectedGame connects once a server is picked.
        m_.FetchServerList();
        g_.CreateClient();
        return;
    }
    if (g_.CreateClient() && g_.EnumHosts("")) ConnectToAnsweringHost();
}

void MainMenu::JoinSelectedGame() {
    // The position after the last entry means none selected, and an empty list always ends up
    // here.
    if (m_.selectedServer >= m_.serverList.size()) {
        m_.currentItem = kJoinGame;
        return;
    }
    if (g_.EnumHosts(m_.serverList[m_.selectedServer].address)) ConnectToAnsweringHost();
}

void MainMenu::ConnectToAnsweringHost() {
    if (!g_.ConnectToAnsweringHost()) return;
    // The host names its map once the client is in.
    g_.activeHint = nullptr;
    // Done only after a successful connection, so a failed attempt keeps the map. The pointer is
    // cleared at once because other code tests it for null.
    delete g_.map;
    g_.map = nullptr;
}

void MainMenu::ToggleMusic() {
    g_.musicOn = !g_.musicOn;
    g_.SaveRegistrySettings();
    // The choice is switched and stored even when there is no music player.
    if (!g_.music) return;
    if (g_.musicOn)
        g_.music->Play(kMenuMusic, 0);
    else
        g_.music->Stop(0);
}

}  // namespace

void FrontEndMenu::UpdateMainMenu(float elapsedMs) {
    if (pauseMenuShown) {
        // The pause screen counts its key repeat in tick units.
        UpdatePauseMenu(elapsedMs * StepFromMilliseconds(1));
        return;
    }
    MainMenu(*this).Update(elapsedMs);
}

ControlBindings* FrontEndMenu::EditedBindings() {
    if (controlsDevice == 0 || controlsDevice == 1) return &game->keyboardBindings[size_t(controlsDevice)];
    // Device 3 is joystick 1, for example. The result is null for a joystick that is no longer
    // there, so callers must test it on each use.
    size_t controller = size_t(controlsDevice - 2);
    if (controlsDevice < 2 || controller >= game->joysticks.size()) return nullptr;
    return &game->joysticks[controller]->bindings;
}

void FrontEndMenu::FetchServerList() {
    serverList = game->ListMasterServerGames();
    selectedServer = 0;  // the first entry, or none when the list is empty
}
