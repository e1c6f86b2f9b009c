// Render stubs of the stand-in: trail renderers, projectors and the conversion of a projection
// to the GPU's conventions. State only; what tests observe is counted or kept.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine::assets {
class Material;
}

namespace engine {

// Counts its clears (a clear drops the streak drawn so far).
class TrailRenderer : public Component {
public:
    void Clear() { ++clearCount_; }
    int clearCount() const { return clearCount_; }

private:
    int clearCount_ = 0;
};

// Projects its material onto what lies in front of it.
class Projector : public Component {
public:
    std::shared_ptr<assets::Material> material;
};

// The projection as the GPU takes it. The stand-in's GPU is Direct3D-like: clip depth runs 0..1
// (z' = (z + w) / 2, so row 2 becomes (row 2 + row 3) / 2), and rendering into a texture flips
// y (row 1 negated), since texture rows start at the top.
glm::mat4 gpuProjection(const glm::mat4& projection, bool intoTexture);

}  // namespace engine
