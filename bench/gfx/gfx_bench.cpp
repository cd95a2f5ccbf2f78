// A frame of 20,000 draws of a small lit mesh, each with its own world transform: once through the
// graphics layer's OpenGL device, once as plain GL calls doing the same work (the same program,
// buffers, uniforms and target) in a context of their own. Without a display it runs on SDL's
// offscreen driver. Compare the two times per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gfx/driver.h"
#include "platform/gfx/gl_fixed_function.h"
#include "platform/gfx/mesh.h"

namespace {

// Two benchmarks draw one frame from the same cube, the same list of world matrices and the same
// camera, so their times differ by the cost of the layer. TheLayer and ThePlain each build their
// window, context and buffers once, on first use, and keep them until the program ends. ThePlain
// calls TheLayer first, because creating the driver sets up SDL. Each benchmark makes its own
// context current, then clears, draws and waits with glFinish once per iteration.
constexpr int kDraws = 20000;
constexpr uint32_t kWidth = 640, kHeight = 480;

// A unit cube: six faces of two triangles, 24 corners with their face's normal.
void Cube(std::vector<gfx::VertexPosNormalTex>& vertices, std::vector<uint32_t>& indices) {
    const math::Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // The cross product with the up axis is zero for the top and bottom faces, so they take x as
    // u. For n = (0, 0, -1), u is (1, 0, 0) and v is (0, 1, 0), and the first corner lands at
    // (-0.5, 0.5, -0.5) with texture coordinates (0, 0).
    for (const math::Vec3& n : normals) {
        // u right and v up seen from outside, so the corners run clockwise there.
        math::Vec3 u = n.y != 0 ? math::Vec3{1, 0, 0} : math::Cross(n, {0, 1, 0}), v = math::Cross(u, n);
        // Taken before the face's four corners are added: the second face starts at 4 and gets the
        // indices 4, 5, 6, 4, 6, 7.
        uint32_t base = uint32_t(vertices.size());
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (const auto& c : corners)
            vertices.push_back({(n + u * c[0] + v * c[1]) * 0.5f, n, (c[0] + 1) / 2, (1 - c[1]) / 2});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
}

// The world transforms of one frame: small spinning cubes spread over the view.
const std::vector<math::Mat4>& Worlds() {
    static const std::vector<math::Mat4> worlds = [] {
        std::vector<math::Mat4> w;
        for (int i = 0; i < kDraws; ++i) {
            // 200 columns 0.1 apart and 100 rows 0.08 apart; i / 200 is an integer division. Cube
            // 201 stands at x = -9.9, y = -3.92, z = 5.
            float x = float(i % 200) * 0.1f - 10, y = float(i / 200) * 0.08f - 4;
            // The leftmost matrix acts first: a cube is shrunk and spun about its own centre, then
            // moved. With the translation before the rotation it would swing round the world's
            // origin instead.
            w.push_back(math::Scaling(0.04f, 0.04f, 0.04f) * math::RotationY(float(i) * 0.01f) *
                        math::Translation(x, y, float(i % 7)));
        }
        return w;
    }();
    return worlds;
}

// The eye stands at z = -12 and the cube centres at z = 0 to 6, well between the near plane at 1
// and the far plane at 100. The aspect of 4 : 3 is that of kWidth x kHeight and has to follow
// them.
const math::Mat4 kView = math::LookAtLH({0, 0, -12}, {0, 0, 0}, {0, 1, 0});
const math::Mat4 kProjection = math::PerspectiveFovLH(0.9f, 4.0f / 3.0f, 1, 100);

// The order of the members matters: they are destroyed from the last to the first, so the mesh
// goes before the device, the device before the window and the window before the driver. The two
// SDL handles are only borrowed.
struct Layer {
    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<gfx::Mesh> mesh;
    SDL_Window* sdl = nullptr;
    SDL_GLContext context = nullptr;
};

// When the driver or the device can't be created, the half-filled Layer is kept for good, with
// device null; callers must test device before using the rest.
Layer& TheLayer() {
    static Layer layer = [] {
        Layer l;
        std::string error;
        l.driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        if (!l.driver) return l;
        l.window = l.driver->CreateWindow({"gfx bench", kWidth, kHeight});
        gfx::PresentParams pp;
        pp.backBufferWidth = kWidth;
        pp.backBufferHeight = kHeight;
        l.device = l.driver->CreateDevice(0, gfx::DeviceType::Hal, *l.window, pp, &error);
        if (!l.device) return l;
        l.sdl = static_cast<SDL_Window*>(l.window->NativeHandle());
        // Remembers the context that is current once the device exists, so that BM_LayerFrame can
        // return to it after ThePlain has switched to its own.
        l.context = SDL_GL_GetCurrentContext();
        std::vector<gfx::VertexPosNormalTex> v;
        std::vector<uint32_t> idx;
        Cube(v, idx);
        // The counts are triangles and vertices: 36 indices make 12 triangles, on 24 vertices.
        l.mesh = gfx::Mesh::Create(*l.device, uint32_t(idx.size() / 3), uint32_t(v.size()));
        std::copy(v.begin(), v.end(), l.mesh->LockVertices().begin());
        l.mesh->UnlockVertices();
        std::copy(idx.begin(), idx.end(), l.mesh->LockIndices().begin());
        l.mesh->UnlockIndices();
        return l;
    }();
    return layer;
}

// ThePlain sets the same light, material and ambient colour as uniforms; a change here must be
// made there too, or the two frames no longer do the same work.
void SetScene(gfx::Device& d) {
    gfx::Light light;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0.3f, -0.5f, 0.8f};
    gfx::Material m;
    m.diffuse = {0.8f, 0.7f, 0.6f, 1};
    m.ambient = {1, 1, 1, 1};
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetMaterial(m);
    d.SetRenderState(gfx::RenderState::Ambient, 0x00202020u);
    d.SetTransform(gfx::TransformType::View, kView);
    d.SetTransform(gfx::TransformType::Projection, kProjection);
}

void BM_LayerFrame(benchmark::State& state) {
    Layer& l = TheLayer();
    if (!l.device) return state.SkipWithError("no OpenGL device");
    // Must come before any call on the device, since the plain benchmark may have left its own
    // context current on this thread.
    SDL_GL_MakeCurrent(l.sdl, l.context);
    SetScene(*l.device);
    const auto& worlds = Worlds();
    for (auto _ : state) {
        l.device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1, 0);
        l.device->BeginScene();
        for (const math::Mat4& w : worlds) {
            l.device->SetTransform(gfx::TransformType::World, w);
            l.mesh->DrawSubset(0);
        }
        l.device->EndScene();
        // GL may only queue the draws; waiting here puts the rendering itself inside the measured
        // time.
        glFinish();
    }
    // kIsRate divides the total by the measured time: 10 iterations are 200,000 draws, which over
    // 2 seconds gives 100,000 draws/s.
    state.counters["draws/s"] = benchmark::Counter(double(kDraws) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is used because rendering done by the driver's threads or by a GPU does not show in
// this thread's CPU time.
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same frame in plain GL: its own window, context, program, buffers and framebuffer.
struct Plain {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, fbo = 0, color = 0, depth = 0;
    GLint worldView = -1, normalMatrix = -1;
    GLsizei indexCount = 0;
};

GLuint Shader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// If the window or the context fails, context stays null, which is what BM_PlainGlFrame tests.
// Everything bound or set here stays so in this context, which lets the frame loop set just two
// uniforms per draw.
Plain& ThePlain() {
    static Plain p = [] {
        Plain p;
        TheLayer();  // SDL and the context attributes are set up by the driver
        p.window = SDL_CreateWindow("plain", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!p.window || !(p.context = SDL_GL_CreateContext(p.window))) return p;
        SDL_GL_MakeCurrent(p.window, p.context);
        p.program = glCreateProgram();
        glAttachShader(p.program, Shader(GL_VERTEX_SHADER, gfx::gl::kFixedVertexShader));
        glAttachShader(p.program, Shader(GL_FRAGMENT_SHADER, gfx::gl::kFixedFragmentShader));
        glLinkProgram(p.program);
        // glUniform calls write to the program in use, so this must come before the first of them.
        glUseProgram(p.program);
        auto loc = [&](const char* n) { return glGetUniformLocation(p.program, n); };
        p.worldView = loc("uWorldView");
        p.normalMatrix = loc("uNormalMatrix");
        glUniformMatrix4fv(loc("uProjection"), 1, GL_FALSE, kProjection.Data());
        glUniform4f(loc("uClipFix"), 1.0f / kWidth, 1.0f / kHeight, -1, 0);
        glUniform4f(loc("uViewport"), 0, 0, float(kWidth), float(kHeight));
        glUniform1i(loc("uFlags"), gfx::gl::kFixedNormal | gfx::gl::kFixedLighting | gfx::gl::kFixedColorVertex);
        glUniform4f(loc("uMatDiffuse"), 0.8f, 0.7f, 0.6f, 1);
        glUniform4f(loc("uMatAmbient"), 1, 1, 1, 1);
        // The 0x20 in each channel of SetScene's ambient colour is 32.
        glUniform3f(loc("uAmbient"), 32 / 255.0f, 32 / 255.0f, 32 / 255.0f);
        glUniform1i(loc("uLightCount"), 1);
        // SetScene's light direction, brought into view space, made unit length and turned round
        // to point towards the light. This camera does not rotate the axes, so the result is about
        // (-0.303, 0.505, -0.808).
        math::Vec3 l = math::Normalize(math::TransformNormal({0.3f, -0.5f, 0.8f}, kView)) * -1.0f;
        glUniform3f(loc("uLightDir"), l.x, l.y, l.z);
        glUniform3f(loc("uLightDiffuse"), 1, 1, 1);
        glUniform4f(loc("uPoint"), 1, 1, 64, 0);
        glUniform3f(loc("uPointScale"), 1, 0, 0);
        glUniform3i(loc("uColorStage"), 4, 2, 1);
        glUniform3i(loc("uAlphaStage"), 2, 2, 1);

        std::vector<gfx::VertexPosNormalTex> v;
        std::vector<uint32_t> idx;
        Cube(v, idx);
        p.indexCount = GLsizei(idx.size());
        glGenVertexArrays(1, &p.vao);
        // Bound before the index buffer and the attributes, because the vertex array object
        // records both; the draws then need no binding of their own.
        glBindVertexArray(p.vao);
        glGenBuffers(1, &p.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof v[0]), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &p.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The stride and offsets spell out gfx::VertexPosNormalTex as eight floats, 32 bytes:
        // position at 0, normal at 12, texture coordinates at 24. They must follow a change to
        // that struct.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));

        glGenRenderbuffers(1, &p.color);
        glBindRenderbuffer(GL_RENDERBUFFER, p.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenRenderbuffers(1, &p.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glGenFramebuffers(1, &p.fbo);
        // Left bound, so the draws go to the two renderbuffers and not to the hidden window.
        glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, p.depth);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        return p;
    }();
    return p;
}

// The normal matrix as the device computes it: cofactors of the upper 3x3 over the determinant.
void NormalMatrix(const math::Mat4& m, float out[9]) {
    // Cofactors over the determinant are the inverse transpose, which keeps normals perpendicular
    // to their faces under uneven scaling. The determinant reuses the first row of cofactors. For
    // a uniform scale of 0.04 the diagonal is 0.0016 / 0.000064 = 25. A determinant of zero gives
    // a zero matrix instead of a division by zero.
    auto a = [&](int r, int c) { return m(r, c); };
    out[0] = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    out[1] = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    out[2] = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    out[3] = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
    out[4] = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
    out[5] = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
    out[6] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    out[7] = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    out[8] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    float det = a(0, 0) * out[0] + a(0, 1) * out[1] + a(0, 2) * out[2];
    float k = det != 0 ? 1 / det : 0;
    for (int i = 0; i < 9; ++i) out[i] *= k;
}

void BM_PlainGlFrame(benchmark::State& state) {
    Plain& p = ThePlain();
    if (!p.context) return state.SkipWithError("no OpenGL context");
    SDL_GL_MakeCurrent(p.window, p.context);
    const auto& worlds = Worlds();
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const math::Mat4& w : worlds) {
            // The product and the normal matrix are computed inside the timed loop on purpose:
            // they are part of the cost of changing the world transform for each draw.
            math::Mat4 wv = w * kView;
            float n[9];
            NormalMatrix(wv, n);
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, wv.Data());
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n);
            glDrawElements(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        glFinish();
    }
    state.counters["draws/s"] = benchmark::Counter(double(kDraws) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before the first TheLayer call starts SDL. The final 0 keeps a value of
    // SDL_VIDEODRIVER that the user has already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
