#include "platform/gfx/driver.h"

#include "platform/gfx/headless.h"

namespace gfx {

namespace {

// The OpenGL back end: null with the reason until it is built into this library.
std::unique_ptr<Driver> CreateOpenGlDriver(std::string* error) {
    if (error) *error = "the OpenGL back end is not part of this build";
    return nullptr;
}

}  // namespace

std::unique_ptr<Driver> CreateDriver(Backend backend, std::string* error) {
    switch (backend) {
        case Backend::Headless:
            return CreateHeadlessDriver();
        case Backend::OpenGL:
            return CreateOpenGlDriver(error);
        case Backend::Auto:
            if (auto driver = CreateOpenGlDriver(error)) return driver;
            return CreateHeadlessDriver();
    }
    return nullptr;
}

}  // namespace gfx
