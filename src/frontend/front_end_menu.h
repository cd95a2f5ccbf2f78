// The one object behind every menu of the game program: the main menu and its pages, the lists,
// the set-up screens, and the briefing, mission-end and pause screens.
#pragma once
#include <vector>

#include "frontend/map_info.h"

class Game;

class FrontEndMenu {
public:
    explicit FrontEndMenu(Game* game);

    // The menu graph, once a frame while the menu is visible and no other screen owns the input.
    void UpdateMainMenu(float elapsedMs);
    void UpdateColourSelect(float step);
    void UpdatePlayerSetup(float step);
    // After every map load for play: starts a round on the map and goes to the set-up screens.
    void BeginGameSetup();
    void UpdateBriefing(float step);
    void UpdateLevelWon(float step);
    void UpdateLevelLost(float step);
    void UpdatePauseMenu(float step);

    Game* game;
    bool visible = false;         // the main menu is up
    bool pauseMenuShown = false;  // the in-game pause menu is up
    int currentItem = 2;          // the selected item of the menu graph
    float repeatTimer = 250;      // key repeat
    std::vector<MapInfo> mapList;  // the rows of the map lists
    MapInfo rotation;              // the chosen map or map list, with its position
};
