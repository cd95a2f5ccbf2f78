// Effects: shader programs in techniques and passes with named parameters, read from our own
// text format (".fxo" files; the format is described in README.md beside this file).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/resource.h"
#include "platform/gfx/states.h"

namespace gfx {

class Device;

enum class EffectParamType : uint32_t { Float, Vector, Matrix, Material, Texture };

struct EffectParamDesc {
    std::string name;
    EffectParamType type = EffectParamType::Float;
    // Sampling of a texture parameter.
    Filter filter = Filter::Linear;
    Filter mipFilter = Filter::Linear;
    Address address = Address::Wrap;
};

struct EffectPassDesc {
    std::string vertex, fragment;      // GLSL bodies as written in the file
    int vertexLine = 0, fragmentLine = 0;  // file line of each body's first line
};

struct EffectTechniqueDesc {
    std::string name;
    std::vector<EffectPassDesc> passes;
};

struct EffectDesc {
    std::vector<std::pair<std::string, std::string>> defines;
    std::vector<EffectParamDesc> params;
    std::vector<EffectTechniqueDesc> techniques;
    const EffectParamDesc* FindParam(std::string_view name) const;
    const EffectTechniqueDesc* FindTechnique(std::string_view name) const;
};

// Reads an effect file's text. On failure returns false with the line and the reason in `error`.
bool ParseEffect(std::string_view text, EffectDesc& out, std::string* error = nullptr);

enum class ShaderStage { Vertex, Fragment };

// The complete GLSL 3.30 source of one stage of a pass: the version line, the defines, the
// parameters as uniforms, the vertex inputs, the helpers and the body, wrapped so that the
// back end can adjust gl_Position (see README.md).
std::string BuildGlsl(const EffectDesc& desc, const EffectPassDesc& pass, ShaderStage stage);

// An effect made by a device. Parameter values set outside a pass take effect at BeginPass;
// inside a pass they take effect at CommitChanges. Draws made between BeginPass and EndPass use
// the pass's programs instead of the fixed-function pipeline.
class Effect : public Resource {
public:
    // The value of one parameter: up to 17 floats (a matrix in row order, a vector, a material
    // in the order of Material) or a texture.
    struct Value {
        std::array<float, 17> f{};
        const Texture* texture = nullptr;
        bool operator==(const Value&) const = default;
    };

    Effect(Device& device, EffectDesc desc);
    ~Effect() override;

    const EffectDesc& Desc() const { return desc_; }
    bool HasTechnique(std::string_view name) const { return desc_.FindTechnique(name) != nullptr; }
    // False, with the technique unchanged, when the effect has no technique of that name.
    bool SetTechnique(std::string_view name);
    const std::string& Technique() const;

    // Starts the current technique; returns its number of passes (0 without a technique).
    uint32_t Begin();
    bool BeginPass(uint32_t pass);
    void CommitChanges();
    void EndPass();
    void End();
    // The pass being drawn with, or -1.
    int ActivePass() const { return activePass_; }

    // Each returns false when the effect has no parameter of that name and type.
    bool SetFloat(std::string_view name, float value);
    bool SetVector(std::string_view name, const math::Vec4& value);
    bool SetMatrix(std::string_view name, const math::Mat4& value);
    bool SetMaterial(std::string_view name, const Material& value);
    // A 68-byte material or any other float data of the parameter's size.
    bool SetValue(std::string_view name, const void* data, size_t size);
    bool SetTexture(std::string_view name, const Texture* texture);

    // Values as set, and as committed for drawing, in the order of Desc().params.
    const std::vector<Value>& Values() const { return values_; }
    const std::vector<Value>& Committed() const { return committed_; }
    // Bumped whenever the committed values change; never 0.
    uint64_t CommitRevision() const { return commitRevision_; }

    // Drops every reference to a texture that is being destroyed.
    void ForgetTexture(const Texture* texture);

private:
    int Find(std::string_view name, EffectParamType type) const;
    // Takes the set values for drawing; the revision moves only when one of them differs.
    void Commit();

    EffectDesc desc_;
    int technique_ = -1;
    int activePass_ = -1;
    bool begun_ = false;
    std::vector<Value> values_, committed_;
    uint64_t commitRevision_ = 1;
};

// Reads, parses and creates an effect; null with the reason in `error` when the file is missing,
// does not parse or does not build on the device.
std::unique_ptr<Effect> CreateEffectFromFile(Device& device, std::string_view path, std::string* error = nullptr);

}  // namespace gfx
