// The Map menu's commands: map options, campaign options, and the wall and ground textures.
#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "editor/editor_dialogs.h"

// Show's result is not tested, so the dialog's options are stored however it closes.
void EditorApp::MapOptionsCommand() {
    GameMap& map = *controller->map;
    MapOptionsDialog dialog(map.options);
    dialog.Show(Shell());
    map.options = dialog.options;
}

void EditorApp::CampaignOptionsCommand() {
    GameMap& map = *controller->map;
    CampaignOptionsDialog dialog(map);
    dialog.Show(Shell());
    dialog.CopyTo(map);
}

void EditorApp::WallOptionsCommand() {
    GameMap& map = *controller->map;
    bool selected = false;
    // The scan stops at the first selected wall. One is enough to open the dialog with the
    // selection's roof and wall names instead of the map's own.
    for (int i = 0; i < map.WallCount() && !selected; ++i) selected = map.GetWall(i).IsSelected();
    const std::string roof = selected ? map.SelectedRoofTextureName() : map.roofTextureName;
    const std::string wall = selected ? map.SelectedWallTextureName() : map.wallTextureName;
    WallPropertiesDialog dialog(roof, wall, map.groundTextureName);
    // Roof and wall names need OK, and then also become the map's own. The ground name is taken
    // after any close, and the ground is rebuilt to match.
    if (dialog.Show(Shell()) == kDialogOk) {
        map.ApplyTexturesToSelectedWalls(dialog.roofName, dialog.wallName);
        map.roofTextureName = dialog.roofName;
        map.wallTextureName = dialog.wallName;
    }
    map.groundTextureName = dialog.groundName;
    map.RebuildGround();
}
