/*
 * Emulates fixed-function drawing with one pair of GLSL shaders, switched by uniforms and flag
 * bits. The vertex stage either turns pre-transformed window positions back into clip space (x 320
 * in a 640-wide viewport at x 0 gives 320 / 640 * 2 - 1 = 0) or applies the world-view and
 * projection matrices and, when asked, lights the vertex in view space. Both paths end in the
 * uClipFix adjustment of x and y and the depth remap 2z - w, which turns 0..w into OpenGL's -w..w.
 * The flag constants in the GLSL repeat FixedFlags in the header, so the two must change together.
 */
#include "platform/gfx/gl_fixed_function.h"

namespace gfx::gl {

// One program stands in for the whole fixed-function pipeline the programs use. Matrices arrive
// as row-major data for row vectors, so `M * v` in GLSL is `v * M` in the game's maths.
const char* const kFixedVertexShader = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec4 inColor;

uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uClipFix;
uniform vec4 uViewport;  // x, y, width, height
uniform int uFlags;

uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[8];  // towards the light, view space
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
uniform vec3 uLightAmbient[8];

uniform vec4 uPoint;       // size, minimum, maximum, scaling on (1) or off (0)
uniform vec3 uPointScale;  // A, B, C

out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTexCoord;

const int kRhw = 1, kNormal = 2, kColor = 4, kLighting = 16, kSpecular = 32, kColorVertex = 64,
          kNormalize = 128;

bool Has(int bit) { return (uFlags & bit) != 0; }

void main() {
    vec4 clip;
    vec3 viewPos = vec3(0.0);
    vec4 vertexColor = Has(kColor) ? inColor : vec4(1.0);
    vDiffuse = vertexColor;
    vSpecular = vec3(0.0);
    if (Has(kRhw)) {
        float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;
        clip = vec4(((inPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0) * w,
                    (1.0 - (inPosition.y - uViewport.y) / uViewport.w * 2.0) * w, inPosition.z * w, w);
    } else {
        vec4 v = uWorldView * vec4(inPosition.xyz, 1.0);
        viewPos = v.xyz;
        clip = uProjection * v;
        if (Has(kLighting)) {
            vec3 n = Has(kNormal) ? uNormalMatrix * inNormal : vec3(0.0);
            if (Has(kNormalize) && dot(n, n) > 0.0) n = normalize(n);
            vec3 toEye = dot(viewPos, viewPos) > 0.0 ? -normalize(viewPos) : vec3(0.0, 0.0, -1.0);
            vec4 md = Has(kColorVertex) && Has(kColor) ? inColor : uMatDiffuse;
            vec3 ambient = uAmbient, diffuse = vec3(0.0), specular = vec3(0.0);
            for (int i = 0; i < uLightCount; ++i) {
                vec3 l = uLightDir[i];
                float nl = dot(n, l);
                ambient += uLightAmbient[i];
                if (nl > 0.0) {
                    diffuse += uLightDiffuse[i] * nl;
                    if (Has(kSpecular)) {
                        float nh = max(dot(n, normalize(toEye + l)), 0.0);
                        specular += uLightSpecular[i] * (uMatPower > 0.0 ? pow(nh, uMatPower) : 1.0);
                    }
                }
            }
            vDiffuse = vec4(clamp(uMatEmissive.rgb + uMatAmbient.rgb * ambient + md.rgb * diffuse, 0.0, 1.0),
                            clamp(md.a, 0.0, 1.0));
            if (Has(kSpecular)) vSpecular = clamp(uMatSpecular.rgb * specular, 0.0, 1.0);
        }
    }
    float size = uPoint.x;
    if (uPoint.w != 0.0 && !Has(kRhw)) {
        float d = length(viewPos);
        size = uViewport.w * size * sqrt(1.0 / (uPointScale.x + uPointScale.y * d + uPointScale.z * d * d));
    }
    gl_PointSize = min(max(size, uPoint.y), uPoint.z);
    vTexCoord = inTexCoord;
    gl_Position = vec4(clip.x + uClipFix.x * clip.w, uClipFix.z * clip.y + uClipFix.y * clip.w,
                       2.0 * clip.z - clip.w, clip.w);
}
)";

// Colour operation 1 switches off both stages, so the alpha stage is then ignored and the lit
// colour passes through. Otherwise each stage picks or multiplies its arguments, and an operation
// outside 2 to 4 falls back to the diffuse colour. An absent texture counts as white, so
// modulating leaves the diffuse colour unchanged. Specular is added after the stages, to rgb
// alone, so it can't sway the alpha test. That test compares whole numbers: alpha 0.25 becomes
// round(63.75) = 64, which passes function 7 with reference 64. The in names must match the vertex
// stage's out names.
const char* const kFixedFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

uniform sampler2D uTexture;
uniform int uHasTexture;
uniform ivec3 uColorStage;  // operation, argument 1, argument 2
uniform ivec3 uAlphaStage;
uniform int uPointSprite;
uniform ivec2 uAlphaTest;   // compare function (0 off), reference 0..255

const int kDisable = 1, kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4;
const int kArgTexture = 2;

vec4 Arg(int arg, vec4 tex) { return arg == kArgTexture ? tex : vDiffuse; }

vec4 Combine(ivec3 stage, vec4 tex) {
    vec4 a = Arg(stage.y, tex), b = Arg(stage.z, tex);
    if (stage.x == kSelectArg1) return a;
    if (stage.x == kSelectArg2) return b;
    if (stage.x == kModulate) return a * b;
    return vDiffuse;
}

bool Compare(int func, int a, int ref) {
    if (func == 1) return false;
    if (func == 2) return a < ref;
    if (func == 3) return a == ref;
    if (func == 4) return a <= ref;
    if (func == 5) return a > ref;
    if (func == 6) return a != ref;
    if (func == 7) return a >= ref;
    return true;
}

void main() {
    vec2 uv = uPointSprite != 0 ? gl_PointCoord : vTexCoord;
    vec4 tex = uHasTexture != 0 ? texture(uTexture, uv) : vec4(1.0);
    vec4 c = vDiffuse;
    if (uColorStage.x != kDisable) {
        c.rgb = Combine(uColorStage, tex).rgb;
        c.a = Combine(uAlphaStage, tex).a;
    }
    c.rgb = min(c.rgb + vSpecular, vec3(1.0));
    if (uAlphaTest.x != 0 && !Compare(uAlphaTest.x, int(round(c.a * 255.0)), uAlphaTest.y)) discard;
    outColor = c;
}
)";

}  // namespace gfx::gl
