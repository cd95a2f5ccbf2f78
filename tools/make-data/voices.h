// The campaign's voice-over: every level's briefing and end briefing spoken into the MP3 files
// the game plays with them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace makedata {

struct VoiceFile {
    std::string path;   // as the game opens it, e.g. "Campaigns//Frontier//level1.mp3"
    std::string words;  // what is spoken
};

// A briefing as it is read out: its colour tags left out, its line breaks and runs of blanks as
// single spaces.
std::string SpokenText(std::string_view text);

// For every shipped campaign level: its voice, named after the level's map file, from its mission
// briefing, and its end voice from its end briefing, in level order.
std::vector<VoiceFile> CampaignVoices();

}  // namespace makedata
