#include "shell/scene_setup.h"

#include "platform/math/matrix.h"
#include "shell/global_state.h"

void SetScreenSizeAndProjection(int width, int height) {
    globalState.screenWidth = width;
    globalState.screenHeight = height;
    if (globalState.device)
        globalState.device->SetTransform(gfx::TransformType::Projection,
                                         math::PerspectiveFovLH(3.141592f / 4, 4.0f / 3.0f, 1, 2000));
}
