// The menu graph as the menu is made: pages, headers, items and their links.
#include <gtest/gtest.h>

#include <map>

#include "frontend/front_end_menu.h"

namespace {

// The menu is built from a null pointer and never updated, so the tests in this group read only
// what its constructor sets up. A test that activates or draws something belongs in a fixture with
// a game behind the menu.
class MenuGraph : public ::testing::Test {
protected:
    FrontEndMenu menu{nullptr};
    const MenuItem& Item(int id) const { return menu.items[size_t(id)]; }
};

TEST_F(MenuGraph, StartsOnPlaySingleMapWithTheDefaultMapAndNothingChosen) {
    EXPECT_EQ(menu.currentItem, 2);
    EXPECT_EQ(menu.repeatTimer, 250.0f);
    EXPECT_FALSE(menu.visible || menu.pauseMenuShown || menu.virudi || menu.capturing);
    // An index equal to the list's size points at no server, which is how "nothing selected" is
    // stored.
    EXPECT_EQ(menu.selectedServer, menu.serverList.size());
    EXPECT_EQ(menu.mapTitle, "Tarvok Super Size");
    EXPECT_EQ(menu.mapPath, "Maps//supersize.map");
}

TEST_F(MenuGraph, EveryPageHasItsItemsAndTitle) {
    std::map<int, int> itemsPerPage;
    for (const MenuItem& item : menu.items)
        if (item.enabled) ++itemsPerPage[item.page];
    EXPECT_EQ(itemsPerPage, (std::map<int, int>{{-1, 5}, {0, 5}, {1, 4}, {2, 3}, {4, 9}, {6, 4}, {7, 6}, {8, 15},
                                                {9, 3}, {10, 2}}));
    // A null title marks a page number without a header, whose page field stays -1. Page 0
    // differs: it has a header, but its title is empty.
    const char* titles[FrontEndMenu::kPages] = {"",       "Play Network Game", "Play Local Network Game", nullptr,
                                                "Host Local Network Game", nullptr, "Options", "Setup Graphics",
                                                "Setup Controls", "Setup Sound", "Exit Game, are you sure?"};
    for (int page = 0; page < FrontEndMenu::kPages; ++page) {
        const MenuPageHeader& header = menu.headers[size_t(page)];
        EXPECT_EQ(header.page, titles[page] ? page : -1) << page;
        if (titles[page]) {
            EXPECT_EQ(header.title, titles[page]) << page;
        }
        EXPECT_EQ(header.y, -0.15f);
        EXPECT_EQ(header.colour, 0xFFAABBFFu);
    }
    EXPECT_FALSE(Item(0).enabled || Item(24).enabled);
    EXPECT_EQ(Item(0).page, -1);
}

TEST_F(MenuGraph, UpAndDownStayOnTheirPageAndEveryItemIsReachedBothWays) {
    for (const MenuItem& item : menu.items) {
        if (!item.enabled || item.page < 0) continue;
        SCOPED_TRACE(item.id);
        // An item's id must equal its place in the array, because links are ids and are followed
        // by plain indexing.
        EXPECT_EQ(item.id, &item - menu.items.data());
        EXPECT_EQ(Item(item.down).page, item.page);
        EXPECT_EQ(Item(item.up).page, item.page);
        // Going down and then up comes back, except where "Start Game" skips the yellow team.
        if (item.id != 60) {
            EXPECT_EQ(Item(item.down).up, item.id);
        }
    }
}

// Items 17, 23 and 65 link to themselves both ways, so up and down cannot leave them and the back
// link is the way out. Items 49 and 50 are a pair where either direction leads to the other line.
TEST_F(MenuGraph, LinksThatTheMenuReliesOn) {
    struct Case {
        int id, down, up, back, target;
    } cases[] = {
        {1, 2, 5, 6, 25},    {5, 1, 4, 6, 6},      {6, 7, 7, 1, 6},      {3, 4, 2, 6, 9},   {28, 30, 27, 12, 28},
        {30, 29, 28, 12, 30}, {29, 31, 30, 12, 29}, {61, 55, 59, 62, 53}, {63, 64, 62, 10, 65}, {17, 17, 17, 16, 16},
        {23, 23, 23, 54, 54}, {65, 65, 65, 3, 65},  {45, 46, 48, 0, 0},   {48, 45, 47, 0, 0}, {49, 50, 50, 0, 0},
        {52, 51, 51, 0, 0},
    };
    for (const Case& c : cases) {
        const MenuItem& item = Item(c.id);
        EXPECT_EQ(item.down, c.down) << c.id;
        EXPECT_EQ(item.up, c.up) << c.id;
        EXPECT_EQ(item.back, c.back) << c.id;
        EXPECT_EQ(item.target, c.target) << c.id;
    }
    // The flags are 0 or 1, so a sum of 2 means both names can be typed in.
    EXPECT_EQ(Item(8).editable + Item(53).editable, 2);
    EXPECT_EQ(Item(36).scale, 0.5556f);
    EXPECT_EQ(Item(57).scale, 0.6f);
    EXPECT_EQ(Item(45).page, -1) << "the pause items carry no page";
}

}  // namespace
