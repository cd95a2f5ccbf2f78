/*
 * Maps a back end choice to a driver object, with headless as Auto's fallback.
 */
#include "platform/gfx/driver.h"

#include "platform/gfx/gl_device.h"
#include "platform/gfx/headless.h"

namespace gfx {

std::unique_ptr<Driver> CreateDriver(Backend backend, std::string* error) {
    switch (backend) {
        case Backend::Headless:
            return CreateHeadlessDriver();
        case Backend::OpenGL:
            return gl::CreateOpenGlDriver(error);
        case Backend::Auto:
            // Judge success by the returned pointer, since the OpenGL attempt also receives
            // `error`.
            if (auto driver = gl::CreateOpenGlDriver(error)) return driver;
            return CreateHeadlessDriver();
    }
    return nullptr;
}

}  // namespace gfx
