// The GLSL program that emulates the fixed-function pipeline: lighting with a material, texture
// stage 0, alpha test, pre-transformed vertices and point sizes.
#pragma once

namespace gfx::gl {

// Bits of the vertex stage's uFlags.
enum FixedFlags : int {
    kFixedRhw = 1,
    kFixedNormal = 2,
    kFixedColor = 4,
    kFixedLighting = 16,
    kFixedSpecular = 32,
    kFixedColorVertex = 64,
    kFixedNormalize = 128,
};

extern const char* const kFixedVertexShader;
extern const char* const kFixedFragmentShader;

}  // namespace gfx::gl
