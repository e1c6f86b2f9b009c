// GameSceneView::TestDot: a debugging aid that draws, with the debug overlays, a red reference
// line and a green line to To from the world origin, and shows the facing angle towards To.
// Fields from templates: "Forward", "Length".
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"

namespace GameSceneView {

class TestDot : public engine::Component, public engine::SerializedFields {
public:
    engine::Ref<engine::GameObject> To;
    glm::vec3 Forward{0, 0, 1};
    float Length = 10;
    float Dot = 0;
    glm::vec3 Cross{0, 0, 0};
    float Angle1 = 0;

    void fields(engine::FieldIO& io) override;

protected:
    void onDrawGizmos() override;
};

}  // namespace GameSceneView
