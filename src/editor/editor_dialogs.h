// The editor's modal dialogs: each object holds the values being edited, draws its controls
// through the window shell and closes with the id of its button, kDialogOk or kDialogCancel.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "world/map/map_types.h"

class GameMap;

inline constexpr int kDialogOk = 1038;
inline constexpr int kDialogCancel = 1040;

// Text as an edit field shows it (line breaks "\n") and as the map keeps it (the two bytes 13, 10).
std::string ToEditLines(const std::string& stored);
std::string FromEditLines(const std::string& edited);
// A number field's text read as an unsigned 32-bit number into `out` (an empty field reads 0);
// false for text that is not one.
bool ReadUnsignedField(const std::string& text, int32_t& out);
// The number as an unsigned field shows it.
std::string UnsignedFieldText(int32_t value);
// The names of the files of the working directory + `pattern` ("/Textures/walls/*.jpg"), letter
// case ignored in the pattern, without their folder, in the directory listing's order.
std::vector<std::string> ListFiles(const std::string& pattern);

// Shows a dialog modally on the shell; without a shell it is cancelled.
int ShowDialog(ui::Shell* shell, ui::Dialog& dialog);

class HintPropertiesDialog : public ui::Dialog {
public:
    static constexpr size_t kMaxText = 9999;
    explicit HintPropertiesDialog(std::string text);
    int Show(ui::Shell* owner) { return ShowDialog(owner, *this); }
    std::string Title() const override { return "Hint Properties"; }
    Extent Size() const override { return {30, 16}; }
    void Draw(ui::Controls& controls) override;

    std::string text;

private:
    std::string edit_;
};

class MapOptionsDialog : public ui::Dialog {
public:
    static constexpr size_t kMaxTitle = 199;
    static constexpr const char* kUnsavedSettingsName = "Save Map First";

    explicit MapOptionsDialog(const MapGameOptions& options);
    int Show(ui::Shell* owner) { return ShowDialog(owner, *this); }
    std::string Title() const override { return "Map Options"; }
    Extent Size() const override { return {40, 23}; }
    void Draw(ui::Controls& controls) override;

    // The map's own tuning file, "Maps/" + the file name part of its name: made as a copy of
    // "GameSettings.txt" when there is none, then opened in the text editor, which the editor
    // waits for. False, with the reason, when no file name is left or the copy could not be made.
    static bool EditSettingsFile(const std::string& settingsFileName, std::string* why);
    // What opens a file in a text editor and waits for it; tests replace it.
    static std::function<void(const std::string& path)> openTextFile;

    MapGameOptions options;

private:
    std::string gold_, timeLimit_, title_;
    std::array<bool, 4> switches_{};  // research turret, research magnetic tower, ship upgrades, turret upgrades
    std::array<bool, 7> weapons_{};   // in the order of kWeaponBoxes
    std::string message_;             // why Ok was refused, or what Edit could not do
};

class CampaignOptionsDialog : public ui::Dialog {
public:
    static constexpr size_t kMaxBriefing = 1999;
    static constexpr size_t kMaxMessage = 1999;
    static constexpr size_t kMaxEditedMessage = 9999;

    explicit CampaignOptionsDialog(const GameMap& map);
    int Show(ui::Shell* owner) { return ShowDialog(owner, *this); }
    std::string Title() const override { return "Campaign Options"; }
    Extent Size() const override { return {52, 37}; }
    void Draw(ui::Controls& controls) override;
    // The values into the map (whichever button closed the dialog).
    void CopyTo(GameMap& map) const;

    std::string voicePath;
    std::string missionBriefing, endBriefing;
    std::vector<TimedMessage> messages;
    MapCampaign campaign;
    int32_t mapNumber = 0;

private:
    void LoadMessage(int index);
    void DrawMessages(ui::Controls& c);
    void ReadOk();

    // The controls.
    std::string missionEdit_, endEdit_, mapNumberEdit_, goldEdit_;
    int winCondition_ = -1, winTarget_ = -1, loseCondition_ = -1;
    std::array<int, kMapColours> team_{}, kind_{};
    std::vector<std::string> items_;  // the messages' texts as the list holds them
    std::vector<int32_t> workingStarts_, workingDurations_;
    int selectedMessage_ = -1;
    std::string messageText_, startEdit_, durationEdit_;
    std::string message_;  // why Ok was refused
};

class WallPropertiesDialog : public ui::Dialog {
public:
    static constexpr size_t kMaxName = 199;

    WallPropertiesDialog(std::string roofName, std::string wallName, std::string groundName);
    int Show(ui::Shell* owner) { return ShowDialog(owner, *this); }
    std::string Title() const override { return "Wall Properties"; }
    Extent Size() const override { return {30, 11.5f}; }
    void Draw(ui::Controls& controls) override;

    // The entry a sorted list selects for the name: the first whose text begins with it, letter
    // case ignored, searching from the second entry round to the first; -1 for none or an empty name.
    static int SelectName(const std::vector<std::string>& items, const std::string& name);

    std::string roofName, wallName, groundName;

private:
    struct NameBox {
        std::vector<std::string> items;  // sorted, letter case ignored
        int selected = -1;
        std::string text;  // as typed or picked
    };
    static NameBox MakeBox(std::vector<std::string> items, const std::string& name);
    static void DrawBox(ui::Controls& controls, const std::string& label, NameBox& box);

    NameBox roof_, wall_, ground_;
    std::string message_;
};
