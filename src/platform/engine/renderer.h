// engine::Renderer and engine::Terrain: what baked lighting needs of them, the lightmap index
// (-1: none) and the lightmap scale (x, y) and offset (z, w). Writes are recorded in the
// LightingLog as "<Type>.<field> <object name>". No drawing.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine::assets {
class Material;
}

namespace engine {

class LightmappedBase : public Component {
public:
    int lightmapIndex() const { return lightmapIndex_; }
    void setLightmapIndex(int index);
    glm::vec4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void setLightmapScaleOffset(const glm::vec4& so);

protected:
    virtual const char* kind() const = 0;

private:
    int lightmapIndex_ = -1;
    glm::vec4 lightmapScaleOffset_{1, 1, 0, 0};
};

// A renderer's materials: the shared ones (changing one reaches every user) and its own
// instances (changes stay on this renderer).
class Renderer : public LightmappedBase {
public:
    using MaterialPtr = std::shared_ptr<assets::Material>;
    // The first shared material, or null.
    MaterialPtr sharedMaterial() const { return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front(); }
    const std::vector<MaterialPtr>& sharedMaterials() const { return sharedMaterials_; }
    void setSharedMaterials(std::vector<MaterialPtr> m) { sharedMaterials_ = std::move(m); }
    const std::vector<MaterialPtr>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialPtr> m) { materials_ = std::move(m); }

protected:
    const char* kind() const override { return "Renderer"; }

private:
    std::vector<MaterialPtr> sharedMaterials_;
    std::vector<MaterialPtr> materials_;
};

class MeshRenderer : public Renderer {};

class Terrain : public LightmappedBase {
protected:
    const char* kind() const override { return "Terrain"; }
};

}  // namespace engine
