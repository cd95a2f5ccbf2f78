/*
 * Fills the output folder step by step: generators supply meshes, images, samples, maps and text,
 * and the code here encodes them and writes each under its path. Textures, sounds, songs and
 * voices go through Parallel, while models and maps are handled one after another. A single
 * WorkDir lives as long as the run and hands out subfolders for temporary files. Failed writes and
 * tools are reported by throwing. The contact sheet reads the models back from the output folder,
 * so it has to follow them.
 */
#include "data_set.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "maps.h"
#include "models.h"
#include "music.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "settings.h"
#include "sheet.h"
#include "sounds.h"
#include "textures.h"
#include "voices.h"
#include "xfile.h"

namespace makedata {

namespace {

namespace fs = std::filesystem;

// Creates missing parent folders first, so callers can pass nested paths. Parallel jobs call this
// at the same time, so their paths must differ.
void Write(const std::string& root, const std::string& path, const void* data, size_t size) {
    std::string full = root + "/" + path;
    if (!os::CreateDirectories(fs::path(full).parent_path().string())) throw std::runtime_error("cannot create the folder of " + full);
    std::string error;
    if (!os::WriteFileAtomic(full, data, size, &error)) throw std::runtime_error(error);
}

void Write(const std::string& root, const std::string& path, const std::vector<uint8_t>& bytes) {
    Write(root, path, bytes.data(), bytes.size());
}

void Write(const std::string& root, const std::string& path, const std::string& text) {
    Write(root, path, text.data(), text.size());
}

// A scratch folder for the external tools, removed with everything in it.
class WorkDir {
public:
    // The process id keeps two runs at the same time apart. A folder left behind by an earlier
    // process with the same id is removed first, so its files cannot be picked up.
    WorkDir() {
        path_ = (fs::temp_directory_path() / ("make-data-" + std::to_string(getpid()))).string();
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~WorkDir() {
        // The error_code overload does not throw on a failed removal; an exception leaving this
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string Sub(const std::string& name) const {
        std::string p = path_ + "/" + name;
        fs::create_directories(p);
        return p;
    }

private:
    std::string path_;
};

// Runs `job(i)` for i in [0, count) on a few threads; the first exception is rethrown.
void Parallel(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // Each worker takes the next free index from the shared counter, so a long job does not
        // hold up the rest and no index is handed out twice. A job that throws ends its own
        // worker; the others go on with the remaining indices.
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::future<void>> workers;
    // hardware_concurrency may return 0 when the number is unknown; the clamp then still gives one
    // worker.
    size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    for (size_t t = 0; t < threads; ++t) workers.push_back(std::async(std::launch::async, worker));
    // get() rethrows a worker's exception, the first in worker order and not in time. The
    // remaining futures come from std::async and wait in their destructors, so no worker outlives
    // `next` and `job`.
    for (auto& w : workers) w.get();
}

void MakeModels(const std::string& out) {
    for (const ModelFile& m : ModelFiles()) {
        Mesh mesh;
        m.build(mesh);
        // Dots become underscores, and a name that begins with a digit gets a prefix: "2x2.x"
        // would turn into "block2x2_x". The file on disk keeps its own name.
        std::string name = m.file;
        std::replace(name.begin(), name.end(), '.', '_');
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name = "block" + name;
        Write(out, std::string("Models/") + m.file, WriteXFile(mesh, name));
    }
}

void MakeTextures(const std::string& out) {
    const auto& files = TextureFiles();
    Parallel(files.size(), [&](size_t i) {
        const TextureFile& t = files[i];
        Image img = t.paint();
        // The extension picks the format: ".tga" keeps the alpha channel, and any other path is
        // written as JPEG, which drops it.
        Write(out, t.path, t.path.ends_with(".tga") ? EncodeTga(img) : EncodeJpeg(img));
    });
    std::vector<uint8_t> mask = IntroMask();
    Write(out, "Textures/DRV_BW.raw", mask);
}

void MakeSounds(const std::string& out, const WorkDir& work) {
    const auto& files = SoundFiles();
    Parallel(files.size(), [&](size_t i) {
        const SoundFile& s = files[i];
        // A sound with no synth function comes from Speak, with a scratch folder named after the
        // sound so that parallel jobs stay apart.
        Buffer b = s.synth ? s.synth() : Speak(s.voice, work.Sub(std::string("voice-") + s.name));
        Write(out, std::string("Sounds/") + s.name + ".wav", EncodeWav(b.s, kSoundRate, 1));
    });
}

// The WAVE bytes encoded by lame at a constant bit rate, in the scratch folder `dir`.
std::vector<uint8_t> EncodeMp3(const std::vector<uint8_t>& wavBytes, const std::string& dir, const char* kbps,
                               const std::string& what) {
    // The two names are fixed, so calls running at the same time each need their own `dir`, or
    // they would overwrite each other's files.
    std::string wav = dir + "/in.wav", mp3 = dir + "/out.mp3";
    std::string error;
    if (!os::WriteFileAtomic(wav, wavBytes.data(), wavBytes.size(), &error)) throw std::runtime_error(error);
    // Constant bit rate and fixed quality: lame then writes the same bytes every time.
    int status = os::RunProcess("lame", {"--quiet", "--nohist", "-b", kbps, "-q", "2", wav, mp3}, &error);
    if (status != 0) throw std::runtime_error("lame failed for " + what + ": " + error);
    std::vector<uint8_t> encoded;
    if (!os::ReadFile(mp3, encoded, &error)) throw std::runtime_error(error);
    return encoded;
}

void MakeMusic(const std::string& out, const WorkDir& work) {
    const auto& songs = Songs();
    Parallel(songs.size(), [&](size_t i) {
        const Song& song = songs[i];
        std::vector<uint8_t> bytes = EncodeWav(RenderSong(song), kMusicRate, 2);
        Write(out, std::string("Music/") + song.name + ".mp3",
              EncodeMp3(bytes, work.Sub(std::string("music-") + song.name), "128", song.name));
    });
}

// Each campaign level's briefing and end briefing, spoken beside the level's map file.
void MakeVoices(const std::string& out, const WorkDir& work) {
    const std::vector<VoiceFile> voices = CampaignVoices();
    Parallel(voices.size(), [&](size_t i) {
        const VoiceFile& v = voices[i];
        // The index gives each voice its own folder, which Speak and then EncodeMp3 use.
        const std::string dir = work.Sub("briefing-" + std::to_string(i));
        std::vector<uint8_t> bytes = EncodeWav(Speak(v.words, dir).s, kSoundRate, 1);
        Write(out, v.path, EncodeMp3(bytes, dir, "64", v.path));
    });
}

// The shipped maps and the campaign, compiled and written by the map class as the editor does.
void MakeMaps(const std::string& out) {
    for (const ShippedMap& m : ShippedMaps()) {
        std::unique_ptr<GameMap> map = CompileShippedMap(m);
        // The map writes its own file, so the folder is made here and not by Write.
        std::string path = out + "/" + m.path, error;
        if (!os::CreateDirectories(fs::path(path).parent_path().string()))
            throw std::runtime_error("cannot create the folder of " + path);
        if (!map->WriteFile(path, &error)) throw std::runtime_error(m.path + ": " + error);
    }
}

// Files authored by hand beside this tool, copied when they exist.
void CopyAuthored(const std::string& out, const std::string& source) {
    if (source.empty()) return;
    for (const os::DirEntry& e : os::ListDirectory(source + "/effects", "*.fxo")) {
        std::string error;
        if (!os::CopyFile(source + "/effects/" + e.name, out + "/" + e.name, &error)) throw std::runtime_error(error);
    }
    const std::string ffe = source + "/forcefeedback/hittank.ffe";
    if (os::FileExists(ffe)) {
        os::CreateDirectories(out + "/ForceFeedback");
        std::string error;
        if (!os::CopyFile(ffe, out + "/ForceFeedback/hittank.ffe", &error)) throw std::runtime_error(error);
    }
}

// The colour a material's texture stands for on the contact sheet: the mean of the picture
// the game binds for that name.
std::function<Rgba(const std::string&)> TextureColours() {
    // Links the texture name in a model to the painted picture's path; the two can differ, as
    // WINDOW.JPG and greenwindow.jpg do.
    static const std::map<std::string, std::string> files = {
        {"GREEN.JPG", "Textures/green.jpg"},       {"WINDOW.JPG", "Textures/greenwindow.jpg"},
        {"BARREL.JPG", "Textures/barrel.jpg"},     {"RED.JPG", "Textures/red.jpg"},
        {"GOLD.JPG", "Textures/gold.jpg"},         {"VOLCANO.JPG", "Textures/volcano.jpg"},
        {"BASEWALL.JPG", "Textures/basewall.jpg"}, {"WHITEBAR.JPG", "Textures/whitebar.jpg"},
        {"CRATE.JPG", "Textures/crate.jpg"},
    };
    std::map<std::string, Rgba> colours;
    for (const TextureFile& t : TextureFiles()) {
        for (const auto& [name, path] : files) {
            if (t.path != path) continue;
            Image img = t.paint();
            double r = 0, g = 0, b = 0;
            for (const Rgba& p : img.Pixels()) r += p.r, g += p.g, b += p.b;
            double n = static_cast<double>(img.Pixels().size());
            // The mean is cut down to a whole number, and alpha is set to 255 whatever the picture
            // holds.
            colours[name] = {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
        }
    }
    // Captures the colours by copy, because the local map is gone once this function returns.
    return [colours](const std::string& name) {
        if (name.empty()) return Hex(0xF0F0F0);  // untextured (the intro's blocks)
        auto it = colours.find(name);
        return it == colours.end() ? Hex(0x141414) : it->second;  // anything else draws black
    };
}

void MakeContactSheet(const std::string& out, const std::string& png) {
    std::vector<SheetEntry> entries;
    for (const ModelFile& m : ModelFiles()) {
        std::string text, error;
        // Reads the written files back, so the sheet shows what they hold and a file that cannot
        // be parsed stops the run.
        if (!os::ReadTextFile(out + "/Models/" + m.file, text, &error)) throw std::runtime_error(error);
        SheetEntry e;
        e.label = m.file;
        if (!ReadXFile(text, e.mesh, error)) throw std::runtime_error(std::string(m.file) + ": " + error);
        entries.push_back(std::move(e));
    }
    std::vector<uint8_t> bytes = EncodePng(ContactSheet(entries, TextureColours()));
    std::string error;
    if (!os::WriteFileAtomic(png, bytes.data(), bytes.size(), &error)) throw std::runtime_error(error);
}

}  // namespace

void MakeDataSet(const Options& options) {
    const std::string& out = options.output;
    if (!os::CreateDirectories(out)) throw std::runtime_error("cannot create " + out);
    WorkDir work;
    MakeModels(out);
    MakeTextures(out);
    MakeSounds(out, work);
    MakeMusic(out, work);
    Write(out, "GameSettings.txt", GameSettingsText());
    MakeMaps(out);
    MakeVoices(out, work);
    CopyAuthored(out, options.source);
    if (!options.contactSheet.empty()) MakeContactSheet(out, options.contactSheet);
}

}  // namespace makedata
