// Operations of the level editor that the shell, the controller and the input processing call
// and that are not written yet: picking and placement, wall editing, the scene and the hint
// labels, opening maps, Save As and the objects built from a map. Each does nothing (or returns
// the neutral value) until its own file takes it over; the comment above each group names the
// part of the editor it belongs to.
#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "shell/scene_setup.h"

// Picking, selection and placement.
MapHint* EditorController::HintUnderMouse() { return nullptr; }
void EditorController::DeselectAll() {}
void EditorController::SelectObjectsInRect(float, float, float, float) {}
void EditorController::PlaceObject(float, float) {}
void EditorController::OnMouseEdit(float, float) {}
void EditorController::OnRightClick() {}

// Wall editing: the corners of a wall being drawn, and the operations on the selected walls.
bool EditorController::IsCornerBlocked(float, float) const { return false; }
bool GameMap::SelectWallsInRect(float, float, float, float) { return false; }
void GameMap::DeselectAllWalls() {}
void GameMap::MoveSelectedWalls(float, float) {}
void GameMap::DeleteSelectedWalls() {}
void GameMap::ChangeSelectedWallHeight(float) {}
void GameMap::ChangeSelectedWallElevation(float) {}
void GameMap::FlipSelectedWallsX() {}
void GameMap::FlipSelectedWallsZ() {}
void GameMap::RotateSelectedWalls() {}
void GameMap::CopySelectedWalls() {}

// Rendering: the ground, the walls, the grid, the rubber band, the objects, the corner posts and
// the compile's progress; the hint labels of the overlay.
// Until the ground covers the view, the view is cleared.
void EditorController::RenderScene() { ClearTarget(0); }
void EditorController::RenderHintLabels() {}

// Saving, opening and new maps.
void EditorController::OpenMap(const std::string&) {}
void EditorController::LoadObjectsFromMap() {}
void EditorController::SaveMapAs() {}

// The Map menu's dialogs: map options, campaign options, wall and ground textures.
void EditorApp::MapOptionsCommand() {}
void EditorApp::CampaignOptionsCommand() {}
void EditorApp::WallOptionsCommand() {}
