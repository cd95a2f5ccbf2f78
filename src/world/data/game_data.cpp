/*
 * Fills the two shared tables in globalState from fixed lists: sprites from 100 image names and
 * models from a table that maps each model file to a first entry and a fill rule. Textures have to
 * be loaded before models, because the model loaders are handed the sprite table and the
 * recolouring takes its replacement sprites from it. The tables own their objects through raw
 * pointers, so a stored model replaces and deletes the one before it, and a texture load starts by
 * releasing the old sprites.
 */
#include "world/data/game_data.h"

#include <memory>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/sprite/sprite_2d.h"

namespace {

// The position in this list is the sprite's entry number, so inserting or removing a name shifts
// all later ones. Entries 0-7 have to stay the eight colours in this order, since model loading
// uses a colour number directly as a texture entry. A null name (entries 13 and 96) keeps its
// number but loads no image.
constexpr std::array<const char*, 100> kTextureFiles = {
    "green.jpg", "blue.jpg", "red.jpg", "yellow.jpg", "orange.jpg", "purple.jpg", "silver.jpg", "cyan.jpg",
    "smoke.jpg", "smoke.jpg", "lifebar_empty.jpg", "lifebar_full.jpg", "lifebar.jpg", nullptr, "gold.jpg",
    "basewall.jpg", "whitebar.jpg", "door.jpg", "huntericon.jpg", "goldicon.jpg", "tankmain.jpg",
    "turretmain.jpg", "arrowup.tga", "arrowright.tga", "player.tga", "black.jpg", "huntericon_disabled.jpg",
    "speed1icon.jpg", "speed2icon.jpg", "ship_f1_icon.jpg", "ship_f2_icon.jpg", "grid.jpg", "densergrid.jpg",
    "sparsergrid.jpg", "zoomin.jpg", "zoomout.jpg", "lamp.jpg", "rotate_clockwise.jpg",
    "rotate_counterclockwise.jpg", "factoryicon.jpg", "base.jpg", "wallicon.jpg", "volcanoicon.jpg",
    "arrowup.jpg", "arrowdown.jpg", "buttondown.jpg", "buttonup.jpg", "delete.jpg", "lockgrid.jpg",
    "morelight.jpg", "lesslight.jpg", "gamepad.tga", "keyboard.tga", "magneto.jpg", "fliphorizontal.jpg",
    "flipvertical.jpg", "copy.jpg", "greenicon.jpg", "blueicon.jpg", "redicon.jpg", "yellowicon.jpg",
    "orangeicon.jpg", "purpleicon.jpg", "silvericon.jpg", "cyanicon.jpg", "zoomin2.jpg", "zoomout2.jpg",
    "zoomgameview.jpg", "togglescroll.jpg", "greenwindow.jpg", "bluewindow.jpg", "redwindow.jpg",
    "yellowwindow.jpg", "orangewindow.jpg", "purplewindow.jpg", "silverwindow.jpg", "cyanwindow.jpg",
    "doubleturret.jpg", "tripleturret.jpg", "doubleturretarmor.jpg", "tripleturretarmor.jpg",
    "turretarmor.jpg", "title.jpg", "crate.jpg", "barrel.jpg", "volcano.jpg", "nuke.jpg", "rocket.jpg",
    "gatling.jpg", "shotgun.jpg", "shot.jpg", "flamethrower.jpg", "homingmissile.jpg", "cross.tga",
    "hintsicon.jpg", "hints.tga", nullptr, "mapborder.tga", "scrollicon.tga", "endscreen.jpg",
};

// Entry of barrel.jpg in kTextureFiles; it has to move along with that name.
constexpr int kBarrelTexture = 84;
constexpr int kLightModel = 89;
// The model at this entry is turretbottom.x, which has to stand before the light's row in
// kModelFiles.
constexpr int kLightBase = 40;
// yellow.jpg, which takes the place of the barrel texture on the light.
constexpr int kLightTexture = 3;

// How the entries of one file are filled.
enum class Kind {
    Single,           // one entry, the model as loaded
    ColourSet,        // eight entries: the load, then colours 1-7 with the green texture replaced
    ColourWindows,    // a colour set whose windows take the colour too
    PlainCopies,      // eight plain loads
    BarrelColoured,   // eight loads, load c with the barrel texture replaced by colour c's
};

// One row of the load table. Every kind but Single fills entry to entry + 7, so rows must not
// overlap: missile.x at 81 takes 81-88, the light takes 89 and small_ship.x starts at 90. A null
// name marks the light, which is cloned and not read from a file.
struct ModelFile {
    const char* name;
    int entry;
    Kind kind;
    bool retry;         // tried again under "..//Models//"
    bool checked;       // a failure stops the loading
    const char* shown;  // the name the failure message gives
};

// In the order they are loaded.
constexpr ModelFile kModelFiles[] = {
    {"tank.x", 0, Kind::ColourWindows, true, true, "tank.x"},
    {"tanknuke.x", 138, Kind::ColourWindows, true, true, "tanknuke.x"},
    {"gatlingtank.x", 162, Kind::ColourWindows, true, true, "gatlingtank.x"},
    {"homingtank.x", 146, Kind::ColourWindows, true, true, "homingtank.x"},
    {"flametank.x", 154, Kind::ColourWindows, true, true, "tankFLAME.x"},
    {"turrettop.x", 16, Kind::ColourSet, true, true, "turrettop.x"},
    {"turrettop_upgr.x", 24, Kind::ColourSet, true, true, "turrettop_upgr.x"},
    {"turrettop_upgr2.x", 32, Kind::ColourSet, true, true, "turrettop_upgr2.x"},
    {"turretbottom.x", 40, Kind::Single, true, true, "turretbottom.x"},
    {"turretbottom_upgr.x", 41, Kind::Single, true, true, "turretbottom_upgr.x"},
    {"volcano.x", 42, Kind::Single, true, true, "volcano.x"},
    {"bullet.x", 8, Kind::PlainCopies, true, true, "bullet.x"},
    {"mineral.x", 43, Kind::Single, true, true, "mineral.x"},
    {"base.x", 44, Kind::ColourSet, true, true, "base.x"},
    {"door1.x", 52, Kind::Single, true, true, "door1.x"},
    {"door2.x", 53, Kind::Single, true, true, "door2.x"},
    {"door3.x", 54, Kind::Single, true, true, "door3.x"},
    {"door4.x", 55, Kind::Single, true, true, "door4.x"},
    {"rocket.x", 56, Kind::ColourSet, true, true, "rocket.x"},
    {"nuke.x", 64, Kind::ColourSet, true, true, "nuke.x"},
    {"rockettank.x", 72, Kind::ColourSet, true, true, "rockettank.x"},
    {"base_rocket.x", 80, Kind::Single, true, true, "base_rocket.x"},
    {"missile.x", 81, Kind::ColourSet, true, true, "missile.x"},
    {nullptr, kLightModel, Kind::Single, false, true, nullptr},  // the light, made from entry 40
    {"small_ship.x", 90, Kind::ColourSet, false, true, "small_ship.x"},
    {"tank_pump.x", 98, Kind::ColourWindows, true, true, "tank_pump.x"},
    {"factory.x", 106, Kind::ColourSet, true, true, "factory.x"},
    {"ship1a0.x", 122, Kind::ColourSet, false, true, "ship1a0.x"},
    {"ship2a0.x", 114, Kind::ColourSet, false, true, "ship2a0.x"},
    {"magneto_bottom.x", 180, Kind::ColourSet, false, true, "magneto_bottom.x"},
    {"magneto_top.x", 172, Kind::ColourSet, false, true, "magneto_top.x"},
    {"arrow.x", 130, Kind::BarrelColoured, false, true, "arrow.x"},
    {"crate.x", 170, Kind::Single, false, false, "crate.x"},
    {"ball.x", 171, Kind::Single, false, false, "ball.x"},
};

// Takes ownership of the model and deletes the entry's previous one, so pointers to the old model
// dangle afterwards. A null model empties the entry.
void SetModel(int entry, std::unique_ptr<Model> model) {
    delete globalState.models[size_t(entry)];
    globalState.models[size_t(entry)] = model.release();
}

// A borrowed pointer, null until LoadTextures has run and again after ReleaseTextures.
Sprite2D* Texture(int entry) { return globalState.textures[size_t(entry)]; }

}  // namespace

const std::array<const char*, 100>& TextureTableFiles() { return kTextureFiles; }

void LoadTextures(gfx::Device& device) {
    // Without this, a second load would overwrite the old pointers and leak their sprites.
    ReleaseTextures();
    for (size_t i = 0; i < kTextureFiles.size(); ++i) {
        // Made even for a null name, so every entry holds a sprite object after loading.
        globalState.textures[i] = new Sprite2D;
        if (kTextureFiles[i]) globalState.textures[i]->LoadTexture(device, std::string("Textures//") + kTextureFiles[i]);
    }
}

void ReleaseTextures() {
    for (Sprite2D*& sprite : globalState.textures) {
        delete sprite;
        // Cleared so that a repeated release, or the one at the start of LoadTextures, deletes
        // null, which does nothing.
        sprite = nullptr;
    }
}

// Works through kModelFiles in order and stops at the first checked failure. Entries stored before
// that stay in the table when it returns false.
bool LoadModels(gfx::Device& device) {
    // A view of the table's slots, not a copy of them.
    const std::span<Sprite2D* const> textures(globalState.textures);
    for (const ModelFile& file : kModelFiles) {
        if (!file.name) {
            Model* base = globalState.models[kLightBase];
            // The clone is a separate model, so entry 40 keeps its barrel texture and both entries
            // can be deleted independently.
            std::unique_ptr<Model> light =
                base ? base->CloneWithTexture(Texture(kBarrelTexture), Texture(kLightTexture)) : nullptr;
            if (!light) {
                os::MessageBox("Tarvok", "Cannot create light", os::MessageIcon::Error);
                return false;
            }
            SetModel(file.entry, std::move(light));
            continue;
        }
        std::unique_ptr<Model> first = LoadModelFile(device, file.name, textures, file.retry);
        // An unchecked file that fails (crate.x or ball.x) passes on and leaves its entry null.
        if (!first && file.checked) {
            ReportModelNotLoaded(file.shown);
            return false;
        }
        // Unlike a colour set, whose first entry stays as loaded, this kind is recoloured for
        // colour 0 as well, here with green.jpg.
        if (first && file.kind == Kind::BarrelColoured && Texture(kBarrelTexture))
            first->ReplaceTexture(Texture(kBarrelTexture), Texture(0));
        SetModel(file.entry, std::move(first));
        if (file.kind == Kind::Single) continue;
        // Colour 0 is already stored, so this starts at 1. For tanknuke.x at 138, colour 3 goes to
        // entry 141 and uses texture 3, yellow.jpg.
        for (int c = 1; c < 8; ++c) {
            std::unique_ptr<Model> variant;
            switch (file.kind) {
                case Kind::ColourSet:
                case Kind::ColourWindows:
                    variant = LoadColourVariant(device, file.name, textures, c, file.kind == Kind::ColourWindows);
                    break;
                case Kind::PlainCopies:
                case Kind::BarrelColoured:
                    // Each copy is loaded from the file anew, so replacing its texture leaves the
                    // other colours alone.
                    variant = std::make_unique<Model>(device, std::string("Models//") + file.name, textures);
                    if (file.kind == Kind::BarrelColoured && Texture(kBarrelTexture))
                        variant->ReplaceTexture(Texture(kBarrelTexture), Texture(c));
                    break;
                // Not reached, as Single has already moved on to the next file.
                case Kind::Single: break;
            }
            SetModel(file.entry + c, std::move(variant));
        }
    }
    return true;
}
