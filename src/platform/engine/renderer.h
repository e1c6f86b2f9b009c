// engine::Renderer and engine::Terrain: what baked lighting needs of them, the lightmap index
// (-1: none) and the lightmap scale (x, y) and offset (z, w). Writes are recorded in the
// LightingLog as "<Type>.<field> <object name>". No drawing.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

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

class Renderer : public LightmappedBase {
protected:
    const char* kind() const override { return "Renderer"; }
};

class MeshRenderer : public Renderer {};

class Terrain : public LightmappedBase {
protected:
    const char* kind() const override { return "Terrain"; }
};

}  // namespace engine
