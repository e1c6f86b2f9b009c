// RadarGraph: a filled five-axis radar chart. Child 0 is the centre, children 1..5 the axis tips;
// the mesh is a fan from the centre through the tips in the graphic's colour.
#pragma once

#include <vector>

#include "platform/ui/graphic.h"

class RadarGraph : public engine::ui::Graphic {
public:
    // Places the tips (axis 0 up, then clockwise) at values[i] * r; stops without a rebuild when
    // there are more values than tips. A value or radius that is not finite changes nothing.
    void setValue(const std::vector<float>& values, float r);
    // Every child back to the local origin.
    void clear();

protected:
    void onPopulateMesh(engine::ui::VertexHelper& vh) override;
};
