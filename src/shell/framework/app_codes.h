// Result codes of the application framework: 0 or above for success, negative for failure. The
// framework's own failures (0x82000001 ...) have a message each, shown by
// D3DApplication::ShowErrorMessage; device results of the graphics layer map onto the others.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/types.h"

namespace app {

constexpr int32_t Code(uint32_t bits) { return int32_t(bits); }

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNoDirect3D = Code(0x82000001);
inline constexpr int32_t kNoWindow = Code(0x82000002);
inline constexpr int32_t kNoCompatibleDevices = Code(0x82000003);
inline constexpr int32_t kNoWindowableDevices = Code(0x82000004);
inline constexpr int32_t kNoHardwareDevice = Code(0x82000005);
inline constexpr int32_t kHalNotCompatible = Code(0x82000006);
inline constexpr int32_t kNoWindowedHal = Code(0x82000007);
inline constexpr int32_t kNoDesktopHal = Code(0x82000008);
inline constexpr int32_t kNoHalThisMode = Code(0x82000009);
inline constexpr int32_t kSilentFailure = Code(0x8200000A);  // returned, nothing shown
inline constexpr int32_t kMediaNotFound = Code(0x8200000B);
inline constexpr int32_t kResetFailed = Code(0x8200000C);
inline constexpr int32_t kNullReferenceDevice = Code(0x8200000D);

inline constexpr int32_t kFail = Code(0x80004005);
inline constexpr int32_t kInvalidArgument = Code(0x80070057);
inline constexpr int32_t kFileNotFound = Code(0x80070002);
inline constexpr int32_t kOutOfMemory = Code(0x8007000E);
inline constexpr int32_t kOutOfVideoMemory = Code(0x8876017C);
inline constexpr int32_t kDriverInternalError = Code(0x88760827);
inline constexpr int32_t kDeviceLost = Code(0x88760868);
inline constexpr int32_t kDeviceNotReset = Code(0x88760869);
inline constexpr int32_t kInvalidCall = Code(0x8876086C);

inline bool Failed(int32_t code) { return code < 0; }

// The code of a graphics-layer result.
int32_t FromGfx(gfx::Result result);

// The message ShowErrorMessage shows for a code (empty for kSilentFailure).
std::string ErrorText(int32_t code);

}  // namespace app

// The Direct3D name of a format ("D3DFMT_X8R8G8B8"), or "Unknown format"; without the prefix,
// the part after "D3DFMT_".
std::string D3DFormatToString(gfx::Format format, bool withPrefix);
