// What the map lists and the campaigns read from disk: map headers, map-list files, campaign
// levels and the campaign progress file.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/map_info.h"
#include "platform/os/message_box.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"

namespace {

const char* const kMapListWord = "maplist";
const std::string kCampaignsFolder = "Campaigns//";
constexpr int32_t kMaxStoredLevel = 1000;  // stored levels from this on are taken as damaged

// Up to `maxBytes` of the start of a file; empty when it cannot be read.
std::string ReadStart(const std::string& path, size_t maxBytes) {
    std::ifstream in(os::ResolvePath(path), std::ios::binary);
    if (!in) return {};
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), std::streamsize(maxBytes));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first word of the text is "maplist".
bool StartsMapList(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    return text.compare(start, end - start, kMapListWord) == 0;
}

void ReadMapList(const std::string& text, int32_t& levelId, MapInfo& info) {
    std::istringstream in(text);
    std::string word;
    in >> word >> word;  // the keyword, and one word that is not used
    levelId = 1;
    info.headerFlag = 0;
    std::string line, title;
    std::getline(in, line);  // the rest of the first line
    std::getline(in, title);
    if (!title.empty() && title.back() == '\r') title.pop_back();
    if (title.size() > kMaxMapListTitle) title.resize(kMaxMapListTitle);
    int32_t players = 0;
    in >> players;  // 0 when it is missing or not a number, and then nothing more is read
    info.maxPlayers = players;
    info.title = title;
    info.mapListFlag = 1;
    info.mapNames.clear();
    while (in >> word) info.mapNames.push_back(word);
}

std::string ProgressPath(const std::string& folder) { return kCampaignsFolder + folder + "//save.dat"; }

// The level stored in a progress file: its first four bytes, little-endian.
bool ReadStoredLevel(const std::string& path, int32_t& level) {
    std::string bytes = ReadStart(path, 4);
    if (bytes.size() < 4) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[size_t(i)]);
    level = int32_t(v);
    return true;
}

}  // namespace

void ReadMapHeader(const std::string& path, int32_t& levelId, MapInfo& info) {
    // A binary map begins with its version, which never reads as the word.
    if (StartsMapList(ReadStart(path, 64))) {
        ReadMapList(ReadStart(path, kMaxMapListBytes), levelId, info);
        return;
    }
    info.mapListFlag = 0;
    MapSummary summary;
    ReadMapSummaryFile(path, summary);
    info.title = summary.title;
    info.maxPlayers = summary.maxPlayers;
    info.headerFlag = summary.headerFlag;
    levelId = summary.levelId;
}

std::vector<os::DirEntry> ListMapFiles(const std::string& folder) {
    std::vector<os::DirEntry> files = os::ListDirectory(folder, "*.map");
    std::erase_if(files, [](const os::DirEntry& e) { return e.isDirectory || !os::IsBareFileName(e.name); });
    return files;
}

bool FindCampaignLevel(int32_t levelId, const std::string& folder, std::string& path) {
    if (!os::IsBareFileName(folder)) return false;
    const std::string dir = kCampaignsFolder + folder;
    for (const os::DirEntry& file : ListMapFiles(dir)) {
        std::string candidate = dir + "//" + file.name;
        int32_t id = 0;
        MapInfo scratch;
        ReadMapHeader(candidate, id, scratch);
        if (id == levelId) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool FrontEndMenu::LoadCampaignProgress() {
    game->campaignLevel = 1;
    int32_t stored = 0;
    // A level below 1 would list no level at all.
    if (os::IsBareFileName(campaignFolder) && ReadStoredLevel(ProgressPath(campaignFolder), stored) && stored >= 1)
        game->campaignLevel = stored;
    return true;
}

bool FrontEndMenu::SaveCampaignProgress() {
    if (!os::IsBareFileName(campaignFolder)) return false;
    const std::string path = ProgressPath(campaignFolder);
    int32_t stored = 0;
    if (ReadStoredLevel(path, stored) && stored > game->campaignLevel && stored < kMaxStoredLevel)
        game->campaignLevel = stored;
    const uint32_t v = uint32_t(game->campaignLevel);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    // Written whole or not at all, so that a crash never loses the progress made so far.
    std::string why;
    if (os::WriteFileAtomic(path, bytes, sizeof bytes, &why)) {
        progressWriteReported = false;
        return true;
    }
    if (!progressWriteReported) {
        progressWriteReported = true;
        os::MessageBox("Tarvok", "Cannot save the campaign progress (" + why + ").", os::MessageIcon::Warning);
    }
    return false;
}

void FrontEndMenu::LoadSelectedMap() {
    // A hint being shown would be one of the old map's own.
    game->activeHint = nullptr;
    delete game->map;
    // The preview is never drawn or played: it needs neither graphics nor an owner.
    game->map = new GameMap(nullptr, nullptr);
    game->map->ReadHeader(mapPath);
    EnableTeamItems();
}
