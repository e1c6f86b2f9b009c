/*
 * Implements the property storage of materials, the lookup of live shaders by name, and the
 * decoders that build render assets from archive entries. registerRenderAssetDecoders has to run
 * before such entries are decoded; after that, decoding a shader also puts it in the name table
 * that Shader::find reads. The table holds weak references, so it does not keep shaders alive.
 * Malformed bodies throw FormatError, while absent fields take defaults.
 */
#include "platform/assets/render_assets.h"

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/assets/object_tree.h"
#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

// An empty body is a document with every field at its default.
nlohmann::json body(const Bytes& bytes) {
    // Needed because parseDocument throws on empty text.
    if (bytes.empty()) return nlohmann::json::object();
    nlohmann::json doc = parseDocument(bytes);
    if (!doc.is_object()) throw FormatError("object expected");
    return doc;
}

// An absent key reads as an empty string; a key of another type is an error, so {"shader": 5}
// throws.
std::string textField(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return "";
    if (!it->is_string()) throw FormatError(std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

}  // namespace

void Material::setShader(std::shared_ptr<Shader> shader) {
    // The name is read before the pointer is moved away. Setting null clears the name as well,
    // including one that came from the document.
    shaderName_ = shader ? shader->name() : std::string();
    shader_ = std::move(shader);
}

Color Material::getColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

namespace {
// Guards the map below; both the lookup and the registration hold it.
std::mutex shadersMutex;
std::map<std::string, std::weak_ptr<Shader>>& shaders() {
    static std::map<std::string, std::weak_ptr<Shader>> m;
    return m;
}
}  // namespace

std::shared_ptr<Shader> Shader::find(const std::string& name) {
    std::lock_guard lock(shadersMutex);
    auto it = shaders().find(name);
    if (it == shaders().end()) return nullptr;
    // lock() tests and takes ownership in one step, so the shader can't expire between the check
    // and the return. One that was destroyed but is still held somewhere counts as absent.
    auto s = it->second.lock();
    if (!s || s->destroyed()) return nullptr;
    return s;
}

void Shader::registerShader(const std::shared_ptr<Shader>& shader) {
    if (!shader) return;
    std::lock_guard lock(shadersMutex);
    // Drops entries whose shader is gone, so the table does not keep growing as shaders come and
    // go.
    std::erase_if(shaders(), [](const auto& e) { return e.second.expired(); });
    shaders()[shader->name()] = shader;
}

void Material::setFloat(const std::string& property, float v) { floats_[property] = v; }

// Looks up with find because operator[] would insert the property, after which hasFloat would
// report it as set.
float Material::getFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.f : it->second;
}

void Material::setVector(const std::string& property, const glm::vec4& v) { vectors_[property] = v; }

glm::vec4 Material::getVector(const std::string& property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? glm::vec4(0) : it->second;
}

void Material::setMatrix(const std::string& property, const glm::mat4& m) { matrices_[property] = m; }

glm::mat4 Material::getMatrix(const std::string& property) const {
    auto it = matrices_.find(property);
    return it == matrices_.end() ? glm::mat4(1) : it->second;
}

// The material shares ownership, so a texture stays in memory while it is set here. A stored null
// reads the same as an unset property.
void Material::setTexture(const std::string& property, std::shared_ptr<Asset> texture) {
    textures_[property] = std::move(texture);
}

std::shared_ptr<Asset> Material::getTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

// Folders are kept: "ui/main.mat" gives "ui/main". A dot inside a folder name is no suffix, so
// "v1.2/main" comes back whole.
std::string assetStem(const std::string& entryName) {
    size_t slash = entryName.find_last_of('/');
    size_t dot = entryName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return entryName;
    return entryName.substr(0, dot);
}

void registerRenderAssetDecoders() {
    static std::once_flag once;
    std::call_once(once, [] {
        AssetDecoders::addSuffix(".mat", [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            // Only the shader's name is stored; shader() stays null until setShader is called.
            return std::make_shared<Material>(assetStem(n), textField(body(b), "shader"));
        });
        // The body is ignored, so any content decodes. A later shader of the same name takes over
        // the entry in the table.
        AssetDecoders::addSuffix(".shader", [](const std::string& n, Bytes) -> std::shared_ptr<Asset> {
            auto shader = std::make_shared<Shader>(assetStem(n));
            Shader::registerShader(shader);
            return shader;
        });
        AssetDecoders::addSuffix(".shadervariants", [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            nlohmann::json doc = body(b);
            std::vector<std::string> variants;
            // Without this key the collection is empty, which is not an error.
            if (auto it = doc.find("variants"); it != doc.end()) {
                if (!it->is_array()) throw FormatError("\"variants\" must be an array");
                for (const auto& v : *it) {
                    if (!v.is_string()) throw FormatError("variant names are strings");
                    variants.push_back(v.get<std::string>());
                }
            }
            return std::make_shared<ShaderVariantCollection>(assetStem(n), std::move(variants));
        });
        AssetDecoders::addSuffix(".anim", [](const std::string& n, Bytes b) -> std::shared_ptr<Asset> {
            nlohmann::json doc = body(b);
            float length = 0;
            if (auto it = doc.find("length"); it != doc.end()) {
                if (!it->is_number()) throw FormatError("\"length\" must be a number");
                double d = it->get<double>();
                // Refuses negative, non-finite and very large values before the cast to float; 0
                // is allowed and is also the default.
                if (!std::isfinite(d) || d < 0 || d > 1e6) throw FormatError("\"length\" out of range");
                length = static_cast<float>(d);
            }
            return std::make_shared<AnimationClip>(assetStem(n), length);
        });
    });
}

// Destroys the object itself, not just this reference, so every other holder sees it as destroyed,
// and Shader::find stops returning it if it is a shader.
void unloadAsset(const std::shared_ptr<Asset>& asset) {
    if (asset) asset->destroy();
}

}  // namespace engine::assets
