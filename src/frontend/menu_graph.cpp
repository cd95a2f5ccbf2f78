// The menu object and its fixed graph of pages and items.
#include <string>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"

// The arguments come in a different order from the rows of the graph table: both links stand
// before the page here. down_, up_, back_ and target_ are item ids, not page numbers, and are
// stored without a range check, so whoever follows a link relies on the table being right. Each
// call leaves the item enabled.
void MenuItem::Init(int id_, int down_, int up_, int page_, int back_, int target_, float y_, std::string label_,
                    float scale_, int editable_) {
    id = id_;
    down = down_;
    up = up_;
    page = page_;
    back = back_;
    target = target_;
    y = y_;
    label = std::move(label_);
    scale = scale_;
    editable = editable_;
    enabled = true;
}

void MenuPageHeader::Init(int page_, float y_, std::string title_, gfx::Color colour_) {
    page = page_;
    y = y_;
    title = std::move(title_);
    colour = colour_;
}

std::string IntToString(int value) { return std::to_string(value); }

namespace {

// Vertical positions grow downwards, so -0.15 puts the title above the first item of a page, which
// is at 0.05, or at -0.05 on the controls page.
constexpr float kHeaderY = -0.15f;
constexpr gfx::Color kHeaderColour = 0xFFAABBFF;
// Fifteen rows share the controls page, mostly 0.06 apart where ordinary pages use 0.15, so their
// text must be smaller to keep the lines from touching.
constexpr float kControlsScale = 0.5556f;
constexpr float kTeamScale = 0.6f;

// The two defaults let a plain row end at its y. An editable row has to write its scale as well,
// as in the trailing "1, 1" of the player name.
struct ItemRow {
    int id, page;
    const char* label;
    int down, up, back, target;
    float y;
    float scale = 1;
    int editable = 0;
};

// Items 0 and 24 are not in the graph; 45 to 52 are the pause menu's, with links only.
constexpr ItemRow kGraph[] = {
    {1, 0, "Play Campaign", 2, 5, 6, 25, 0.05f},
    {2, 0, "Play Single Map", 3, 1, 6, 22, 0.2f},
    {3, 0, "Play Network Game", 4, 2, 6, 9, 0.35f},
    {4, 0, "Options", 5, 3, 6, 12, 0.5f},
    {5, 0, "Exit Game", 1, 4, 6, 6, 0.65f},
    {6, 10, "Exit Game", 7, 7, 1, 6, 0.05f},
    {7, 10, "Return to Main Menu", 6, 6, 1, 1, 0.2f},
    {8, 1, "Player Name:", 9, 11, 3, 8, 0.05f, 1, 1},
    {9, 1, "Play Virudi", 10, 8, 3, 62, 0.2f},
    {10, 1, "Play Local Game", 11, 9, 3, 62, 0.35f},
    {11, 1, "Return to Main Menu", 8, 10, 3, 3, 0.5f},
    {12, 6, "Setup Controls", 13, 15, 4, 41, 0.05f},
    {13, 6, "Setup Graphics", 14, 12, 4, 20, 0.2f},
    {14, 6, "Setup Sound", 15, 13, 4, 44, 0.35f},
    {15, 6, "Return to Main Menu", 12, 14, 4, 4, 0.5f},
    {16, 7, "Resolution:", 18, 21, 13, 17, 0.05f},
    {17, 7, "", 17, 17, 16, 16, 0},  // the resolution list
    {18, 7, "Enable Shadows", 19, 16, 13, 18, 0.2f},
    {19, 7, "Shadow Quality", 20, 18, 13, 19, 0.35f},
    {20, 7, "Apply Changes", 21, 19, 13, 13, 0.5f},
    {21, 7, "Cancel Changes", 16, 20, 13, 13, 0.65f},
    {22, -1, "", 22, 22, 2, 0, 0},    // the single-map list
    {23, -1, "", 23, 23, 54, 54, 0},  // the host-map list
    {25, -1, "", 25, 25, 1, 0, 0},    // the campaign list
    {26, -1, "", 26, 26, 25, 0, 0},   // the campaign-level list
    // The controls page, top to bottom 27, 28, 30, 29, 31 to 41.
    {27, 8, "", 28, 41, 12, 27, -0.05f, kControlsScale},
    {28, 8, "", 30, 27, 12, 28, 0.01f, kControlsScale},
    {30, 8, "", 29, 28, 12, 30, 0.07f, kControlsScale},
    {29, 8, "", 31, 30, 12, 29, 0.13f, kControlsScale},
    {31, 8, "", 32, 29, 12, 31, 0.19f, kControlsScale},
    {32, 8, "", 33, 31, 12, 32, 0.25f, kControlsScale},
    {33, 8, "", 34, 32, 12, 33, 0.31f, kControlsScale},
    {34, 8, "", 35, 33, 12, 34, 0.37f, kControlsScale},
    {35, 8, "", 36, 34, 12, 35, 0.43f, kControlsScale},
    {36, 8, "", 37, 35, 12, 36, 0.49f, kControlsScale},
    {37, 8, "", 38, 36, 12, 37, 0.55f, kControlsScale},
    {38, 8, "", 39, 37, 12, 38, 0.64f, kControlsScale},
    {39, 8, "Set Defaults", 40, 38, 12, 39, 0.73f, kControlsScale},
    {40, 8, "Cancel Changes", 41, 39, 12, 12, 0.79f, kControlsScale},
    {41, 8, "Apply Changes", 27, 40, 12, 12, 0.85f, kControlsScale},
    {42, 9, "Sound Effects: ", 43, 44, 14, 42, 0.05f},
    {43, 9, "Music: ", 44, 42, 14, 43, 0.2f},
    {44, 9, "Apply Changes", 42, 43, 14, 14, 0.35f},
    {53, 4, "Server Name: ", 54, 55, 62, 53, 0.05f, 1, 1},
    {54, 4, "Map: ", 56, 53, 62, 23, 0.17f},
    {55, 4, "Return to Network Menu", 53, 61, 62, 62, 0.77f},
    {56, 4, "Team Game: ", 57, 54, 62, 56, 0.29f},
    {57, 4, "Green Team: ", 58, 56, 62, 57, 0.41f, kTeamScale},
    {58, 4, "Blue Team: ", 59, 57, 62, 58, 0.47f, kTeamScale},
    {59, 4, "Red Team: ", 60, 58, 62, 59, 0.53f, kTeamScale},
    {60, 4, "Yellow Team: ", 61, 59, 62, 60, 0.59f, kTeamScale},
    {61, 4, "Start Game", 55, 59, 62, 53, 0.65f},  // up skips the yellow team
    {62, 2, "Create Game", 63, 64, 10, 61, 0.05f},
    {63, 2, "Join Game", 64, 62, 10, 65, 0.2f},
    {64, 2, "Return to Main Menu", 62, 63, 10, 10, 0.35f},
    {65, -1, "", 65, 65, 3, 65, 0},  // the network-game list
};

struct HeaderRow {
    int page;
    const char* title;
};

// The page number becomes an index into the headers, so the list items' page of -1 must not get a
// row here.
constexpr HeaderRow kHeaders[] = {
    {0, ""},
    {1, "Play Network Game"},
    {2, "Play Local Network Game"},
    {4, "Host Local Network Game"},
    {6, "Options"},
    {7, "Setup Graphics"},
    {8, "Setup Controls"},
    {9, "Setup Sound"},
    {10, "Exit Game, are you sure?"},
};

// The pause menu's ring and its two confirmation pairs.
struct PauseLinks {
    // Going down runs 45, 46, 47, 48 and back to 45, and up runs the other way. In a pair such as
    // 49 and 50, both directions lead to the other item.
    int id, down, up;
};
constexpr PauseLinks kPauseLinks[] = {
    {45, 46, 48}, {46, 47, 45}, {47, 48, 46}, {48, 45, 47}, {49, 50, 50}, {50, 49, 49}, {51, 52, 52}, {52, 51, 51},
};

}  // namespace

// A selection equal to the size of the server list means "Go Back" on the network-game page, so
// the menu starts with no server chosen.
FrontEndMenu::FrontEndMenu(GameView* game) : selectedServer(serverList.size()), game(game) {
    for (const HeaderRow& row : kHeaders) {
        MenuPageHeader header;
        header.Init(row.page, kHeaderY, row.title, kHeaderColour);
        headers[size_t(row.page)] = header;
    }
    // Each item is stored at the index of its own id, which is what lets a link be followed by a
    // plain subscript. The order of the rows therefore has no effect on navigation: 30 stands
    // before 29 only to follow the screen.
    for (const ItemRow& row : kGraph) {
        MenuItem item;
        item.Init(row.id, row.down, row.up, row.page, row.back, row.target, row.y, row.label, row.scale, row.editable);
        items[size_t(row.id)] = item;
    }
    // Only the id and the two links are written. Page, label, target and the rest keep the values
    // of a default-made item.
    for (const PauseLinks& links : kPauseLinks) {
        items[size_t(links.id)].id = links.id;
        items[size_t(links.id)].down = links.down;
        items[size_t(links.id)].up = links.up;
    }
}

// The result is -1 in two cases: an item index out of range, and a list that has no page of its
// own, such as item 22. Item 17 is also a list but belongs to page 7. The range test has to come
// first, since a negative index turned into size_t would be huge.
int FrontEndMenu::CurrentPage() const {
    if (currentItem < 0 || currentItem >= kItems) return -1;
    return items[size_t(currentItem)].page;
}
