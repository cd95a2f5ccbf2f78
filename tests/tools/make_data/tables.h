// What the game reads from its data folder, written out as the game's tables name it, for the
// data-set tests.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace datatest {

// The texture files the game's 100-entry table loads from "Textures//", written out here as the
// game expects them (entries 13 and 96 have no file; 8 and 9 share one).
inline const std::vector<std::string> kTextureTable = {
    "green.jpg", "blue.jpg", "red.jpg", "yellow.jpg", "orange.jpg", "purple.jpg", "silver.jpg", "cyan.jpg",
    "smoke.jpg", "smoke.jpg", "lifebar_empty.jpg", "lifebar_full.jpg", "lifebar.jpg", "", "gold.jpg", "basewall.jpg",
    "whitebar.jpg", "door.jpg", "huntericon.jpg", "goldicon.jpg", "tankmain.jpg", "turretmain.jpg", "arrowup.tga",
    "arrowright.tga", "player.tga", "black.jpg", "huntericon_disabled.jpg", "speed1icon.jpg", "speed2icon.jpg",
    "ship_f1_icon.jpg", "ship_f2_icon.jpg", "grid.jpg", "densergrid.jpg", "sparsergrid.jpg", "zoomin.jpg",
    "zoomout.jpg", "lamp.jpg", "rotate_clockwise.jpg", "rotate_counterclockwise.jpg", "factoryicon.jpg", "base.jpg",
    "wallicon.jpg", "volcanoicon.jpg", "arrowup.jpg", "arrowdown.jpg", "buttondown.jpg", "buttonup.jpg",
    "delete.jpg", "lockgrid.jpg", "morelight.jpg", "lesslight.jpg", "gamepad.tga", "keyboard.tga", "magneto.jpg",
    "fliphorizontal.jpg", "flipvertical.jpg", "copy.jpg", "greenicon.jpg", "blueicon.jpg", "redicon.jpg",
    "yellowicon.jpg", "orangeicon.jpg", "purpleicon.jpg", "silvericon.jpg", "cyanicon.jpg", "zoomin2.jpg",
    "zoomout2.jpg", "zoomgameview.jpg", "togglescroll.jpg", "greenwindow.jpg", "bluewindow.jpg", "redwindow.jpg",
    "yellowwindow.jpg", "orangewindow.jpg", "purplewindow.jpg", "silverwindow.jpg", "cyanwindow.jpg",
    "doubleturret.jpg", "tripleturret.jpg", "doubleturretarmor.jpg", "tripleturretarmor.jpg", "turretarmor.jpg",
    "title.jpg", "crate.jpg", "barrel.jpg", "volcano.jpg", "nuke.jpg", "rocket.jpg", "gatling.jpg", "shotgun.jpg",
    "shot.jpg", "flamethrower.jpg", "homingmissile.jpg", "cross.tga", "hintsicon.jpg", "hints.tga", "",
    "mapborder.tga", "scrollicon.tga", "endscreen.jpg",
};

// How the game uses each model file: a colour set recolours "GREEN.JPG", "with windows" also
// "WINDOW.JPG", and two files are recoloured through "BARREL.JPG".
enum Use { kSingle, kColourSet, kWithWindows, kBarrelRecoloured };
inline const std::map<std::string, Use> kModels = {
    {"tank.x", kWithWindows},         {"bullet.x", kSingle},           {"turrettop.x", kColourSet},
    {"turrettop_upgr.x", kColourSet}, {"turrettop_upgr2.x", kColourSet}, {"turretbottom.x", kBarrelRecoloured},
    {"turretbottom_upgr.x", kSingle}, {"volcano.x", kSingle},          {"mineral.x", kSingle},
    {"base.x", kColourSet},           {"door1.x", kSingle},            {"door2.x", kSingle},
    {"door3.x", kSingle},             {"door4.x", kSingle},            {"rocket.x", kColourSet},
    {"nuke.x", kColourSet},           {"rockettank.x", kColourSet},    {"base_rocket.x", kSingle},
    {"missile.x", kColourSet},        {"small_ship.x", kColourSet},    {"tank_pump.x", kWithWindows},
    {"factory.x", kColourSet},        {"ship2a0.x", kColourSet},       {"ship1a0.x", kColourSet},
    {"arrow.x", kBarrelRecoloured},   {"tanknuke.x", kWithWindows},    {"homingtank.x", kWithWindows},
    {"flametank.x", kWithWindows},    {"gatlingtank.x", kWithWindows}, {"crate.x", kSingle},
    {"ball.x", kSingle},              {"magneto_top.x", kColourSet},   {"magneto_bottom.x", kColourSet},
};

// The material texture names the model loader knows; any other renders black.
inline const std::set<std::string> kRemapNames = {"BARREL.JPG", "BARREL.BMP", "METAL.GIF", "RED.JPG", "GREEN.JPG",
                                           "GOALGREE.JPG", "VOLCANO.JPG", "GOLD.JPG", "BASEWALL.JPG",
                                           "WHITEBAR.JPG", "WHITEBAR.GIF", "CRATE.JPG", "WINDOW.JPG", "BLACK.JPG"};

inline const std::vector<std::string> kSounds = {
    "explosion", "shot", "hittank", "hitwall1", "hitwall2", "hitwall3", "hitwall4", "hitwall5", "builderror",
    "buildturret", "collect", "shotgun", "rocket", "factory", "research", "upgrade", "greenwin", "bluewin",
    "redwin", "yellowwin", "orangewin", "purplewin", "silverwin", "cyanwin", "suddendeath", "intro", "destruction",
};

inline const std::vector<std::string> kMusic = {"menu", "game1", "game2", "game3", "game4", "game5", "game6",
                                         "suddendeath", "military", "credits"};

}  // namespace datatest
