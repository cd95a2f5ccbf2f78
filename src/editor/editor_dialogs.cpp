/*
 * Builds the editor's modal property dialogs. A constructor copies the map's values into private
 * edit fields, Draw runs again for each frame on those fields, and the public members take the
 * edited values only when Ok is accepted, so Cancel leaves them as the constructor set them. Text
 * passes through ToEditLines on the way in and FromEditLines on the way out, and numbers through
 * UnsignedFieldText and ReadUnsignedField. A refused Ok leaves a reason in message_ and keeps the
 * dialog open. The caller reads the public members, or calls CopyTo for the campaign, after
 * ShowDialog returns.
 */
#include "editor/editor_dialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/os/files.h"
#include "platform/os/numbers.h"
#include "platform/os/process.h"
#include "world/map/game_map.h"
#include "world/tuning/tuning_file.h"

namespace {

// Follows the name of the refused field, hence the leading space. The upper bound is the largest
// value that ReadUnsignedField can hold in 32 bits.
constexpr const char* kNotANumber = " must be a whole number from 0 to 4294967295.";

// The limit counts bytes, not characters or lines. Text within the limit comes back unchanged.
std::string Cut(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The code when it names an entry of a list of `count`, else -1 (no selection).
int ListCode(int32_t code, size_t count) { return code >= 0 && size_t(code) < count ? code : -1; }

template <size_t N>
std::vector<std::string> Names(const std::array<const char*, N>& names) {
    // The array's iterators do not convert to strings, so the braces choose the vector's range
    // constructor and each entry is copied into a string of its own.
    return {names.begin(), names.end()};
}

// Strict ordering for the sort in MakeBox. The casts matter because tolower is undefined for
// negative values, which a plain char above 127 may have. Names that differ only in case, such as
// "Brick.jpg" and "brick.jpg", count as equal.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// An empty prefix matches every text, which is why SelectName turns an empty name away before it
// searches.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The weapon boxes of Map Options, in the order Ok lists their codes.
struct WeaponBox {
    const char* label;
    // The value kept in MapGameOptions::crateWeapons. It is unrelated to the position of the box.
    int32_t code;
};
// The position here is the index into MapOptionsDialog::weapons_, so a change of order or length
// must be carried into kPersuaderBox, kWeaponRows and the size of weapons_.
constexpr std::array<WeaponBox, 7> kWeaponBoxes{{{"Shotgun", 5},
                                                 {"Nuke", 6},
                                                 {"Flamethrower", 8},
                                                 {"Rocket", 4},
                                                 {"Gatling", 7},
                                                 {"Homing Missile", 9},
                                                 {"Persuader", 10}}};
constexpr size_t kPersuaderBox = 6;  // cannot be ticked

// Indexed by colour number, the same index that team_ and kind_ use.
constexpr std::array<const char*, kMapColours> kColourNames{"Green",  "Blue",   "Red",    "Yellow",
                                                            "Orange", "Purple", "Silver", "Cyan"};

bool ContainsCode(const std::vector<int32_t>& codes, int32_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// Drops a "\r" only when a "\n" follows it directly, so "a\r\nb" becomes "a\nb". A lone "\r" is
// kept as it is.
std::string ToEditLines(const std::string& stored) {
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
        out += stored[i];
    }
    return out;
}

// Puts a "\r" before each "\n" that has none, so "a\nb" becomes "a\r\nb". Looking back at the
// previous byte keeps an existing "\r\n" from becoming "\r\r\n".
std::string FromEditLines(const std::string& edited) {
    std::string out;
    for (size_t i = 0; i < edited.size(); ++i) {
        if (edited[i] == '\n' && (i == 0 || edited[i - 1] != '\r')) out += '\r';
        out += edited[i];
    }
    return out;
}

// On failure `out` keeps its old value, so callers may preset it. Only spaces around the number
// are ignored; a tab or a space inside it is refused.
bool ReadUnsignedField(const std::string& text, int32_t& out) {
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) {
        out = 0;
        return true;
    }
    uint32_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole trimmed text must be the number: "12s" stops before the end, a sign is refused,
    // and "4294967296" is out of range.
    if (ec != std::errc() || ptr != end || *begin == '-' || *begin == '+') return false;
    // The bits are kept and the sign is reinterpreted, so "4294967295" is stored as -1.
    // UnsignedFieldText turns -1 back into the same digits.
    out = static_cast<int32_t>(value);
    return true;
}

std::string UnsignedFieldText(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

std::vector<std::string> ListFiles(const std::string& pattern) {
    const size_t slash = pattern.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash);
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> names;
    for (const os::DirEntry& entry : os::ListDirectory(os::ResolvePath(os::CurrentDirectory() + "/" + folder), wildcard))
        if (!entry.isDirectory) names.push_back(entry.name);
    return names;
}

int ShowDialog(ui::Shell* shell, ui::Dialog& dialog) {
    return shell ? shell->RunDialog(dialog, kDialogCancel) : kDialogCancel;
}

// --- Hint Properties.

HintPropertiesDialog::HintPropertiesDialog(std::string text) : text(std::move(text)), edit_(ToEditLines(this->text)) {}

// Typing changes only edit_; `text` is written by OK alone.
void HintPropertiesDialog::Draw(ui::Controls& c) {
    c.Text("Hint Text");
    c.HideNextLabel();
    c.NextHeight(9);
    c.EditText("Hint Text", edit_, kMaxText, true);
    c.Footer(2);
    if (c.DefaultButton("OK")) {
        // The cut comes after the conversion, so each line break uses two of the 9999 bytes.
        text = Cut(FromEditLines(edit_), kMaxText);
        c.Close(kDialogOk);
    }
    c.SameLine();
    if (c.Button("Cancel")) c.Close(kDialogCancel);
}

// --- Map Options.

std::function<void(const std::string& path)> MapOptionsDialog::openTextFile = [](const std::string& path) {
    os::RunProcess("xdg-open", {path});
};

// Draw works on copies of the values so that `options` stays as given until Ok. Time and gold
// become text because a field may hold something that is not a number while it is being typed.
MapOptionsDialog::MapOptionsDialog(const MapGameOptions& from) : options(from) {
    gold_ = UnsignedFieldText(options.startingGold);
    timeLimit_ = UnsignedFieldText(options.timeLimit);
    title_ = Cut(options.title, kMaxTitle);
    switches_ = {options.researchTurret != 0, options.researchMagnet != 0, options.shipUpgrades != 0,
                 options.turretUpgrades != 0};
    // Turns the list of codes into ticks: codes {4, 6} tick Rocket (index 3) and Nuke (index 1). A
    // code listed twice still gives one tick, and a code without a box gives none.
    for (size_t i = 0; i < kWeaponBoxes.size(); ++i) weapons_[i] = ContainsCode(options.crateWeapons, kWeaponBoxes[i].code);
}

// Works on files only and leaves the dialog's options alone. `why` may be null; it is written only
// when the result is false.
bool MapOptionsDialog::EditSettingsFile(const std::string& settingsFileName, std::string* why) {
    // The file the game reads beside the map in "Maps": the name without any folder before it.
    const std::string name(os::FileNamePart(settingsFileName));
    if (!os::IsBareFileName(name)) {
        if (why) *why = "\"" + settingsFileName + "\" names no settings file.";
        return false;
    }
    const std::string path = "Maps/" + name;
    // A settings file that already exists is opened as it stands and never copied over, which
    // keeps the changes made to it earlier.
    if (!os::FileExists(path)) {
        std::string error;
        if (!os::FileExists(kDefaultTuningFile) || !os::CopyFile(kDefaultTuningFile, path, &error)) {
            if (why) *why = std::string("Cannot copy ") + kDefaultTuningFile + " to " + path + ".";
            return false;
        }
    }
    // Calling an empty std::function would throw, so with no opener set the file is only made
    // ready and the result is still true.
    if (openTextFile) openTextFile(path);
    return true;
}

void MapOptionsDialog::Draw(ui::Controls& c) {
    // The switches and the weapons as they stand one under the other; Ok lists the codes in the
    // order of kWeaponBoxes.
    static constexpr std::array<std::pair<const char*, size_t>, 4> kSwitches{
        {{"Ship Upgrades", 2}, {"Turret Upgrades", 3}, {"Research Turret", 0}, {"Research Magnetic Tower", 1}}};
    // Indices into kWeaponBoxes, giving the rows Shotgun, Gatling, Flamethrower, Nuke, Homing
    // Missile, Rocket, Persuader. Each index must appear once, or a weapon would have no box.
    static constexpr std::array<size_t, 7> kWeaponRows{0, 4, 2, 1, 5, 3, 6};
    c.BeginColumns("map options", 2, {}, {1.2f, 1});
    c.NextCell();
    c.LabelColumn(7);
    c.EditText("Map Title", title_, kMaxTitle);
    c.NextWidth(6);
    c.EditText("Time Limit (s)", timeLimit_, 10);
    c.NextWidth(6);
    c.EditText("Gold", gold_, 10);
    c.LabelColumn(0);
    c.Text("Upgrades/Research:");
    // `index` is the place in switches_, which differs from the row: the first row, Ship Upgrades,
    // is switch 2.
    for (const auto& [label, index] : kSwitches) c.CheckBox(label, switches_[index]);
    c.NextCell();
    c.Text("Weapons Available:");
    for (size_t i : kWeaponRows) {
        // The box works on a copy so that the result for the disabled Persuader can be thrown
        // away. Its loaded state stays, and a map that already lists code 10 keeps it through Ok.
        bool checked = weapons_[i];
        if (i == kPersuaderBox) c.DisableNext();
        c.CheckBox(kWeaponBoxes[i].label, checked);
        if (i != kPersuaderBox) weapons_[i] = checked;
    }
    c.EndColumns();
    c.Text("Advanced Settings: " + options.settingsFileName);
    c.SameLine();
    // Under this placeholder name there is no settings file to edit yet, so the button is drawn
    // disabled and its result ignored.
    if (options.settingsFileName == kUnsavedSettingsName) {
        c.DisableNext();
        c.Button("Edit");
    } else if (c.Button("Edit")) {
        // Cleared first because EditSettingsFile writes nothing on success, and an old reason
        // would stay on show.
        message_.clear();
        EditSettingsFile(options.settingsFileName, &message_);
    }
    // Drawn after Edit and before Ok, so a failed Edit shows at once and a refused Ok shows from
    // the next frame.
    if (!message_.empty()) c.Text(message_);
    c.Footer(2);
    if (c.Button("Cancel")) c.Close(kDialogCancel);
    c.SameLine();
    if (c.DefaultButton("Ok")) {
        // Both numbers are read into locals before `options` is touched, so a refused Ok changes
        // nothing. The first bad field is the one named.
        int32_t time = 0, gold = 0;
        if (!ReadUnsignedField(timeLimit_, time)) {
            message_ = std::string("Time Limit") + kNotANumber;
        } else if (!ReadUnsignedField(gold_, gold)) {
            message_ = std::string("Gold") + kNotANumber;
        } else {
            options.timeLimit = time;
            options.startingGold = gold;
            options.title = Cut(title_, kMaxTitle);
            options.researchTurret = switches_[0];
            options.researchMagnet = switches_[1];
            options.shipUpgrades = switches_[2];
            options.turretUpgrades = switches_[3];
            // The list is rebuilt from the ticks in box order, whatever order it had: Rocket and
            // Nuke ticked give {6, 4}.
            options.crateWeapons.clear();
            for (size_t i = 0; i < kWeaponBoxes.size(); ++i)
                if (weapons_[i]) options.crateWeapons.push_back(kWeaponBoxes[i].code);
            c.Close(kDialogOk);
        }
    }
}

// --- Campaign Options.

CampaignOptionsDialog::CampaignOptionsDialog(const GameMap& map)
    : voicePath(Cut(map.voicePath, 259)),
      missionBriefing(Cut(map.missionBriefing, kMaxBriefing)),
      endBriefing(Cut(map.endBriefing, kMaxBriefing)),
      messages(map.timedMessages),
      campaign(map.campaign),
      mapNumber(map.mapNumber) {
    missionEdit_ = ToEditLines(missionBriefing);
    endEdit_ = ToEditLines(endBriefing);
    mapNumberEdit_ = UnsignedFieldText(mapNumber);
    // Codes outside the list become -1, so a combo is never given an index it has no entry for.
    winCondition_ = ListCode(campaign.winCondition, kWinConditionNames.size());
    // Needs winCondition_ set just before it. A target is kept only under kWinDestroy and is -1
    // under the other conditions.
    winTarget_ = winCondition_ == kWinDestroy ? ListCode(campaign.winTarget, kWinTargetNames.size()) : -1;
    if (winCondition_ == kWinGather) goldEdit_ = UnsignedFieldText(campaign.goldTarget);
    loseCondition_ = ListCode(campaign.loseCondition, kLoseConditionNames.size());
    for (int c = 0; c < kMapColours; ++c) {
        // The stored team is a zero-based index into the labels "1" to "8", so team 0 shows as
        // "1".
        team_[size_t(c)] = ListCode(campaign.team[size_t(c)], kMapColours);
        kind_[size_t(c)] = ListCode(campaign.playerKind[size_t(c)], kPlayerKindNames.size());
    }
    // items_, workingStarts_ and workingDurations_ run in parallel: index i in each belongs to
    // message i. The texts keep their stored line breaks here and are converted when shown or
    // loaded.
    for (const TimedMessage& m : messages) {
        items_.push_back(m.text);
        workingStarts_.push_back(m.start);
        workingDurations_.push_back(m.duration);
    }
    messageText_ = "Write hints and messages here (click add message below)";
}

// Copies message `index` into the edit fields and overwrites what was typed there. An index
// outside the list, such as -1 for no selection, changes nothing.
void CampaignOptionsDialog::LoadMessage(int index) {
    if (index < 0 || size_t(index) >= items_.size()) return;
    messageText_ = ToEditLines(items_[size_t(index)]);
    if (size_t(index) < workingStarts_.size()) {
        startEdit_ = UnsignedFieldText(workingStarts_[size_t(index)]);
        durationEdit_ = UnsignedFieldText(workingDurations_[size_t(index)]);
    }
}

void CampaignOptionsDialog::Draw(ui::Controls& c) {
    static const std::vector<std::string> kTeams{"1", "2", "3", "4", "5", "6", "7", "8"};
    static const std::vector<std::string> kKinds = Names(kPlayerKindNames);
    c.BeginColumns("campaign", 2);
    c.NextCell();
    c.BeginColumns("colours", 3, {"Colour", "Player kind", "Team"}, {1, 2.6f, 1});
    for (int colour = 0; colour < kMapColours; ++colour) {
        const std::string name = kColourNames[size_t(colour)];
        c.NextCell();
        c.Text(name);
        c.NextCell();
        c.Combo(name + " Player", kKinds, kind_[size_t(colour)]);
        c.NextCell();
        c.Combo(name, kTeams, team_[size_t(colour)]);
    }
    c.EndColumns();
    c.LabelColumn(7);
    c.NextWidth(5);
    c.EditText("Map Number", mapNumberEdit_, 10);
    if (c.Combo("Win Condition", Names(kWinConditionNames), winCondition_)) {
        // A new win condition: the target list starts afresh.
        winTarget_ = winCondition_ == kWinDestroy ? kTargetAllEnemyBases : -1;
        // Taken from `campaign`, which Draw changes only on Ok, so an amount typed before
        // switching to another condition and back is lost.
        goldEdit_ = winCondition_ == kWinGather ? UnsignedFieldText(campaign.goldTarget) : "";
    }
    if (winCondition_ == kWinDestroy) {
        c.HideNextLabel();
        c.Combo("Win Target", Names(kWinTargetNames), winTarget_);
    } else if (winCondition_ == kWinGather) {
        c.HideNextLabel();
        c.NextWidth(5);
        c.EditText("gold", goldEdit_, 10);
        c.SameLine();
        c.Text("gold");
    }
    c.Combo("Lose Condition", Names(kLoseConditionNames), loseCondition_);
    c.LabelColumn(0);
    c.Text("Mission Briefing");
    c.HideNextLabel();
    c.NextHeight(6.5f);
    c.EditText("Mission Briefing", missionEdit_, kMaxBriefing, true);

    c.NextCell();
    // Runs before message_ is drawn below, so a refused message time is reported in the same
    // frame.
    DrawMessages(c);
    c.Text("End Briefing");
    c.HideNextLabel();
    c.NextHeight(6.5f);
    c.EditText("End Briefing", endEdit_, kMaxBriefing, true);
    c.EndColumns();

    if (!message_.empty()) c.Text(message_);
    c.Footer(2);
    if (c.Button("Cancel")) c.Close(kDialogCancel);
    c.SameLine();
    if (c.DefaultButton("Ok")) {
        // Starts from the stored target, so under a win condition without gold the old amount is
        // written back unchanged.
        int32_t number = 0, gold = campaign.goldTarget;
        if (!ReadUnsignedField(mapNumberEdit_, number)) {
            message_ = std::string("Map Number") + kNotANumber;
        } else if (winCondition_ == kWinGather && !ReadUnsignedField(goldEdit_, gold)) {
            message_ = std::string("The gold amount") + kNotANumber;
        } else {
            mapNumber = number;
            campaign.goldTarget = gold;
            // Called once both numbers have been accepted. It copies all the other fields and
            // cannot fail.
            ReadOk();
            c.Close(kDialogOk);
        }
    }
}

// The list of timed messages beside the seconds of the one being edited, its buttons, and its text.
void CampaignOptionsDialog::DrawMessages(ui::Controls& c) {
    c.Text("Messages");
    std::vector<std::string> shown;
    // Shows only the first line of each message. The break is searched in the stored text, and its
    // position also holds in the converted one because nothing before it was dropped:
    // "Go\r\nnorth" is cut at 2 and shows "Go".
    for (const std::string& item : items_) shown.push_back(ToEditLines(item).substr(0, item.find_first_of("\r\n")));
    c.HideNextLabel();
    c.NextWidth(10.5f);
    c.NextHeight(11);
    // Loading happens before the fields below are drawn, so they show the newly selected message
    // in this frame.
    if (c.List("Messages", shown, selectedMessage_)) LoadMessage(selectedMessage_);
    c.SameLine();
    c.BeginGroup();
    c.Text("Message appears after");
    c.HideNextLabel();
    c.NextWidth(4);
    c.EditText("Message appears after", startEdit_, 10);
    c.SameLine();
    c.Text("s, and remains for");
    c.HideNextLabel();
    c.NextWidth(4);
    c.EditText("s, and remains for", durationEdit_, 10);
    c.SameLine();
    c.Text("s.");
    // Shared by Add and Update. When it returns false the caller must leave the three lists alone.
    // Empty fields read as 0, so the fields need not be filled in.
    auto readTimes = [&](int32_t& start, int32_t& duration) {
        if (ReadUnsignedField(startEdit_, start) && ReadUnsignedField(durationEdit_, duration)) return true;
        message_ = std::string("The message's seconds") + kNotANumber;
        return false;
    };
    // The buttons act once every field of the frame has been read.
    const bool add = c.Button("Add message");
    const bool update = c.Button("Update message");
    const bool remove = c.Button("Remove message");
    c.EndGroup();
    c.Text("Message Text");
    c.HideNextLabel();
    c.NextHeight(4.5f);
    c.EditText("Message Text", messageText_, kMaxEditedMessage, true);
    if (add) {
        int32_t start = 0, duration = 0;
        if (readTimes(start, duration)) {
            message_.clear();
            // All three lists grow together, and only after both times were accepted; otherwise
            // they would lose step with each other.
            items_.push_back(Cut(FromEditLines(messageText_), kMaxEditedMessage));
            selectedMessage_ = 0;
            workingStarts_.push_back(start);
            workingDurations_.push_back(duration);
        }
    }
    // Without a selected message Update does nothing. The new text reaches the public `messages`
    // only through ReadOk.
    if (update && selectedMessage_ >= 0 && size_t(selectedMessage_) < items_.size()) {
        int32_t start = 0, duration = 0;
        if (readTimes(start, duration)) {
            message_.clear();
            const size_t i = size_t(selectedMessage_);
            items_[i] = Cut(FromEditLines(messageText_), kMaxEditedMessage);
            if (i < workingStarts_.size()) {
                workingStarts_[i] = start;
                workingDurations_[i] = duration;
            }
        }
    }
    if (remove) {
        // The text field is emptied even when no message is selected; the lists change only for a
        // valid selection.
        messageText_.clear();
        if (selectedMessage_ >= 0 && size_t(selectedMessage_) < items_.size()) {
            const size_t i = size_t(selectedMessage_);
            items_.erase(items_.begin() + std::ptrdiff_t(i));
            if (i < workingStarts_.size()) {
                workingStarts_.erase(workingStarts_.begin() + std::ptrdiff_t(i));
                workingDurations_.erase(workingDurations_.begin() + std::ptrdiff_t(i));
            }
            // The later messages have moved down by one, so the old index would now point at a
            // different message.
            selectedMessage_ = -1;
            startEdit_ = durationEdit_ = "0";
        }
    }
}

void CampaignOptionsDialog::ReadOk() {
    missionBriefing = Cut(FromEditLines(missionEdit_), kMaxBriefing);
    endBriefing = Cut(FromEditLines(endEdit_), kMaxBriefing);
    // A selection of -1 is written as it is, so a code the constructor did not recognise is
    // replaced by -1 once Ok is accepted.
    campaign.winCondition = winCondition_;
    campaign.winTarget = winTarget_;
    campaign.loseCondition = loseCondition_;
    for (size_t colour = 0; colour < size_t(kMapColours); ++colour) {
        campaign.team[colour] = team_[colour];
        campaign.playerKind[colour] = kind_[colour];
    }
    // The public list is built anew from the working lists. Texts may be up to 9999 bytes while
    // edited but are cut to 1999 here, and a message without a time gets 0.
    messages.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        TimedMessage m;
        m.text = Cut(items_[i], kMaxMessage);
        m.start = i < workingStarts_.size() ? workingStarts_[i] : 0;
        m.duration = i < workingDurations_.size() ? workingDurations_[i] : 0;
        messages.push_back(std::move(m));
    }
}

// After Cancel this writes the values as loaded, which are already cut: voicePath to 259 bytes and
// the briefings to 1999.
void CampaignOptionsDialog::CopyTo(GameMap& map) const {
    map.voicePath = voicePath;
    map.missionBriefing = missionBriefing;
    map.endBriefing = endBriefing;
    map.timedMessages = messages;
    map.campaign = campaign;
    map.mapNumber = mapNumber;
}

// --- Wall Properties.

WallPropertiesDialog::WallPropertiesDialog(std::string roof, std::string wall, std::string ground)
    : roofName(std::move(roof)), wallName(std::move(wall)), groundName(std::move(ground)) {
    // Roof and wall choose from the same folder, so it is listed once and each box gets its own
    // copy to sort.
    const std::vector<std::string> walls = ListFiles("/Textures/walls/*.jpg");
    roof_ = MakeBox(walls, roofName);
    wall_ = MakeBox(walls, wallName);
    ground_ = MakeBox(ListFiles("/Textures/backgrounds/*.jpg"), groundName);
}

int WallPropertiesDialog::SelectName(const std::vector<std::string>& items, const std::string& name) {
    if (name.empty()) return -1;
    const size_t n = items.size();
    // k % n brings the first entry in last: three entries are tried as 1, 2, 0. For "brick" in
    // {"brick.jpg", "brick2.jpg"} the result is therefore 1, while "brick.jpg" finds 0. An empty
    // list skips the loop, so n is never zero in the division.
    for (size_t k = 1; k <= n; ++k)
        if (StartsWithIgnoringCase(items[k % n], name)) return int(k % n);
    return -1;
}

WallPropertiesDialog::NameBox WallPropertiesDialog::MakeBox(std::vector<std::string> items, const std::string& name) {
    NameBox box;
    // Sorting comes before the selection, which is an index into the sorted list. The stable sort
    // keeps names that differ only in case in the order of the listing.
    std::stable_sort(items.begin(), items.end(), LessIgnoringCase);
    box.items = std::move(items);
    box.selected = SelectName(box.items, name);
    // The full file name replaces the given name, which may have been only its beginning. With no
    // match the text stays empty.
    if (box.selected >= 0) box.text = box.items[size_t(box.selected)];
    return box;
}

void WallPropertiesDialog::DrawBox(ui::Controls& c, const std::string& label, NameBox& box) {
    const int before = box.selected;
    // The text is replaced only when this call moved the selection to another entry. Otherwise
    // what the user typed stands, even if it is in no list.
    if (c.EditCombo(label, box.text, kMaxName, box.items, box.selected) && box.selected != before && box.selected >= 0)
        box.text = box.items[size_t(box.selected)];
}

void WallPropertiesDialog::Draw(ui::Controls& c) {
    c.LabelColumn(8);
    DrawBox(c, "Wall Texture", wall_);
    DrawBox(c, "Roof Texture", roof_);
    DrawBox(c, "Ground Texture", ground_);
    c.LabelColumn(0);
    if (!message_.empty()) c.Text(message_);
    c.Footer(2);
    if (c.DefaultButton("OK")) {
        message_.clear();
        // An empty box is accepted and gives an empty name. If several boxes are bad, the last one
        // checked is reported, so Ground wins over Roof and Roof over Wall.
        for (const NameBox* box : {&wall_, &roof_, &ground_})
            if (!box->text.empty() && !os::IsBareFileName(box->text))
                message_ = "\"" + box->text + "\" is not a file name of the texture folder.";
        // message_ doubles as the result of the check, which is why it is cleared before the loop.
        if (message_.empty()) {
            roofName = Cut(roof_.text, kMaxName);
            wallName = Cut(wall_.text, kMaxName);
            groundName = Cut(ground_.text, kMaxName);
            c.Close(kDialogOk);
        }
    }
    c.SameLine();
    if (c.Button("Cancel")) c.Close(kDialogCancel);
}
