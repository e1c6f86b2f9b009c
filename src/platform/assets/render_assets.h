// Render assets of the stand-in: materials, shaders, shader variant collections and animation
// clips. State only: nothing is drawn or played. Entries of a packed archive become these by
// suffix once registerRenderAssetDecoders() has run:
//   ".mat"             Material               {"shader": "UI/Default"}   (the body may be empty)
//   ".shader"          Shader
//   ".shadervariants"  ShaderVariantCollection {"variants": ["Standard", ...]}
//   ".anim"            AnimationClip           {"length": 1.5}
// An asset is named after its entry without the suffix ("main.mat" -> "main").
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/asset.h"
#include "platform/runtime/color.h"

namespace engine::assets {

class Shader;

class Material : public Asset {
public:
    Material(std::string name, std::string shaderName) : Asset(std::move(name)), shaderName_(std::move(shaderName)) {}
    const std::string& shaderName() const { return shaderName_; }
    std::string typeName() const override { return "Material"; }

    // The shader object once one is set (a decoded material names its shader only).
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader);

    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    // Colour properties by name ("_Color"); an unset one reads as black with alpha 0.
    void setColor(const std::string& property, const Color& c) { colors_[property] = c; }
    Color getColor(const std::string& property) const;
    bool hasColor(const std::string& property) const { return colors_.count(property) != 0; }

    // Float, vector, matrix and texture properties by name; unset ones read as 0, a zero vector,
    // the identity and null.
    void setFloat(const std::string& property, float v);
    float getFloat(const std::string& property) const;
    bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    void setVector(const std::string& property, const glm::vec4& v);
    glm::vec4 getVector(const std::string& property) const;
    void setMatrix(const std::string& property, const glm::mat4& m);
    glm::mat4 getMatrix(const std::string& property) const;
    bool hasMatrix(const std::string& property) const { return matrices_.count(property) != 0; }
    void setTexture(const std::string& property, std::shared_ptr<Asset> texture);
    std::shared_ptr<Asset> getTexture(const std::string& property) const;

private:
    std::string shaderName_;
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = 2000;  // the engine's default (geometry) queue
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, glm::mat4> matrices_;
    std::map<std::string, std::shared_ptr<Asset>> textures_;
};

class Shader : public Asset {
public:
    using Asset::Asset;
    std::string typeName() const override { return "Shader"; }

    // A live shader by name: those decoded from archives and those registered here (the last
    // one of a name wins). Null when there is none.
    static std::shared_ptr<Shader> find(const std::string& name);
    static void registerShader(const std::shared_ptr<Shader>& shader);
};

class ShaderVariantCollection : public Asset {
public:
    ShaderVariantCollection(std::string name, std::vector<std::string> variants)
        : Asset(std::move(name)), variants_(std::move(variants)) {}
    const std::vector<std::string>& variants() const { return variants_; }
    // Prepares every listed variant; the stand-in records the call.
    void WarmUp() { ++warmUps_; }
    bool isWarmedUp() const { return warmUps_ > 0; }
    int warmUpCount() const { return warmUps_; }
    std::string typeName() const override { return "ShaderVariantCollection"; }

private:
    std::vector<std::string> variants_;
    int warmUps_ = 0;
};

class AnimationClip : public Asset {
public:
    AnimationClip(std::string name, float length) : Asset(std::move(name)), length_(length) {}
    float length() const { return length_; }
    std::string typeName() const override { return "AnimationClip"; }

private:
    float length_;
};

// The entry name without its last suffix.
std::string assetStem(const std::string& entryName);

// Registers the decoders above; later calls do nothing.
void registerRenderAssetDecoders();

// The engine's release of one asset: it reads as destroyed, and its archive reads it afresh on
// the next load (as the platform reloads a released asset when it is used again).
void unloadAsset(const std::shared_ptr<Asset>& asset);

}  // namespace engine::assets
