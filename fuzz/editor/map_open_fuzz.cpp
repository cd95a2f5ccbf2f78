// The editor's File Open on arbitrary map files: the map is read for editing and its objects are
// placed, or the file is refused with a message. Nothing may crash, and what is placed must be
// what the map holds.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/editor_controller.h"
#include "platform/gfx/headless.h"
#include "platform/input/input.h"
#include "platform/input/scripted_source.h"
#include "platform/os/message_box.h"

namespace {

struct Editor {
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::unique_ptr<EditorController> controller;
    std::string path;

    Editor() {
        char pattern[] = "/tmp/tv_fuzz_editor_XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
        setenv("XDG_CONFIG_HOME", pattern, 1);
        path = std::string(pattern) + "/fuzz.map";
        os::SetMessageBoxHeadless(true);
        os::SetMessageBoxHook([](const std::string&, const std::string&, os::MessageIcon) {});
        controller = std::make_unique<EditorController>(nullptr, device.get(), 800, 600, "", nullptr,
                                                        std::make_unique<input::System>(
                                                            std::make_unique<input::ScriptedSource>()));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Editor editor;
    FILE* f = std::fopen(editor.path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    EditorController& c = *editor.controller;
    c.OpenMap(editor.path);
    if (c.map) {
        c.LoadObjectsFromMap();
        if (c.tankStarts.size() > size_t(kMaxStartPositions)) std::abort();
        if (c.volcanoes.size() != c.map->volcanoPlacements.size()) std::abort();
        if (c.factories.size() != c.map->factoryPlacements.size()) std::abort();
    }
    return 0;
}
