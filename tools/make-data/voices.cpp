/*
 * Turns each campaign level's briefings into plain words paired with the MP3 path they are spoken
 * into.
 */
#include "voices.h"

#include "maps.h"
#include "world/map/game_map.h"

namespace makedata {

std::string SpokenText(std::string_view text) {
    std::string words;
    bool blank = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Any single character between the brackets counts as a tag; a longer bracketed text is
        // kept and read out.
        if (c == '<' && i + 2 < text.size() && text[i + 2] == '>') {
            i += 2;  // a colour tag
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !words.empty();
            continue;
        }
        // A blank is written only once a further character follows, so " <r>Go \n now " gives "Go
        // now" with no trailing space.
        if (blank) words += ' ';
        blank = false;
        words += c;
    }
    return words;
}

std::vector<VoiceFile> CampaignVoices() {
    std::vector<VoiceFile> voices;
    for (const ShippedMap& m : ShippedMaps()) {
        if (!m.path.starts_with("Campaigns//")) continue;
        // The game derives the voice from the path it opened the level by.
        const std::string voice = GameMap::VoicePathFor(m.path);
        voices.push_back({voice, SpokenText(m.layout.missionBriefing)});
        voices.push_back({GameMap::EndVoicePathFor(voice), SpokenText(m.layout.endBriefing)});
    }
    return voices;
}

}  // namespace makedata
