/*
 * Turns results, codes and formats into what the rest of the framework can use: graphics-layer
 * results become framework codes, framework codes become message text, and pixel formats become
 * their Direct3D names. The functions are plain lookups without shared state, so they can be
 * called in any order. D3DApplication::ShowErrorMessage takes its text from here and may append a
 * paragraph of its own. An input that matches no case still gets an answer: a general failure
 * code, a general message or "Unknown format".
 */
#include "shell/framework/app_codes.h"

namespace app {

// Only Ok maps to a code that is not negative, so app::Failed is true for every other result.
// kFail, for instance, is 0x80004005, which is -2147467259 as an int32_t.
int32_t FromGfx(gfx::Result result) {
    switch (result) {
        case gfx::Result::Ok: return kOk;
        case gfx::Result::DeviceLost: return kDeviceLost;
        case gfx::Result::DeviceNotReset: return kDeviceNotReset;
        case gfx::Result::InvalidCall: return kInvalidCall;
        case gfx::Result::OutOfVideoMemory: return kOutOfVideoMemory;
        case gfx::Result::Failed: return kFail;
    }
    // Catches a value outside the listed enumerators, so that an unknown result counts as a
    // failure.
    return kFail;
}

std::string ErrorText(int32_t code) {
    switch (code) {
        case kNoDirect3D:
            return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is "
                   "correctly installed on your\nsystem.  Also make sure that this program\nwas compiled with header "
                   "files that match\nthe installed DirectX DLLs.";
        case kNoCompatibleDevices: return "Could not find any compatible Direct3D\ndevices.";
        case kNoWindowableDevices:
            return "This game cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
                   "desktop settings to a\n16- or 32-bit display mode and re-run this\ngame.";
        case kNoHardwareDevice: return "No hardware-accelerated Direct3D devices\nwere found.";
        case kHalNotCompatible:
            return "This game requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
        case kNoWindowedHal:
            return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running "
                   "to see a\nlist of available devices and modes.";
        case kNoDesktopHal:
            return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
                   "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
        case kNoHalThisMode:
            return "This game requires functionality that is\nnot available on your Direct3D hardware\naccelerator with "
                   "the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of "
                   "available devices and modes.";
        // ShowErrorMessage returns before it asks for this text, so the empty string matters only
        // to a direct caller.
        case kSilentFailure: return "";
        case kMediaNotFound:
        case kFileNotFound: return "Could not load required media.";
        case kResetFailed: return "Could not reset the Direct3D device.";
        case kNullReferenceDevice:
            return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer "
                   "only has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the "
                   "full\nreference device.\n";
        case kOutOfMemory: return "Not enough memory.";
        case kOutOfVideoMemory: return "Not enough video memory.";
        case kDriverInternalError: return "A serious problem occured inside the display driver.";
        // Also serves codes that have a constant but no case here, such as kFail, kInvalidCall and
        // kDeviceLost.
        default: return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

}  // namespace app

// The switch picks the full name and the prefix is cut off afterwards, so each name is spelled
// only once. Format::Unknown gives the same text whatever withPrefix says.
std::string D3DFormatToString(gfx::Format format, bool withPrefix) {
    const char* name = nullptr;
    switch (format) {
        case gfx::Format::Unknown: return "Unknown format";
        case gfx::Format::R8G8B8: name = "D3DFMT_R8G8B8"; break;
        case gfx::Format::A8R8G8B8: name = "D3DFMT_A8R8G8B8"; break;
        case gfx::Format::X8R8G8B8: name = "D3DFMT_X8R8G8B8"; break;
        case gfx::Format::R5G6B5: name = "D3DFMT_R5G6B5"; break;
        case gfx::Format::X1R5G5B5: name = "D3DFMT_X1R5G5B5"; break;
        case gfx::Format::A1R5G5B5: name = "D3DFMT_A1R5G5B5"; break;
        case gfx::Format::A4R4G4B4: name = "D3DFMT_A4R4G4B4"; break;
        case gfx::Format::R3G3B2: name = "D3DFMT_R3G3B2"; break;
        case gfx::Format::A8R3G3B2: name = "D3DFMT_A8R3G3B2"; break;
        case gfx::Format::X4R4G4B4: name = "D3DFMT_X4R4G4B4"; break;
        case gfx::Format::A2B10G10R10: name = "D3DFMT_A2B10G10R10"; break;
        case gfx::Format::A2R10G10B10: name = "D3DFMT_A2R10G10B10"; break;
        case gfx::Format::R32F: name = "D3DFMT_R32F"; break;
        case gfx::Format::D16: name = "D3DFMT_D16"; break;
        case gfx::Format::D15S1: name = "D3DFMT_D15S1"; break;
        case gfx::Format::D24X8: name = "D3DFMT_D24X8"; break;
        case gfx::Format::D24S8: name = "D3DFMT_D24S8"; break;
        case gfx::Format::D24X4S4: name = "D3DFMT_D24X4S4"; break;
        case gfx::Format::D32: name = "D3DFMT_D32"; break;
    }
    // A value with no case leaves name null. It has to stop here, because building a std::string
    // from a null pointer is undefined.
    if (!name) return "Unknown format";
    // "D3DFMT_" is seven characters long, so "D3DFMT_R5G6B5" + 7 points at "R5G6B5". A name added
    // to the switch must start with the same seven characters.
    return withPrefix ? name : name + 7;
}
