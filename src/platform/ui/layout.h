// Layout components of the interface toolkit, as fields: the stand-in does not lay out.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine::ui {

// Member order matters: LayoutGroup::fields fills this by position from a four-number list, so
// reordering the members would swap sides in loaded templates.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Numbered row by row, three columns to a row: value = row * 3 + column, so LowerCenter is 2 * 3 +
// 1 = 7. Templates store the number, so the order must stay as it is.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Template fields: "padding" [left, right, top, bottom], "childAlignment"; the groups' own below
// by their names; enumerations as their numbers.
class LayoutGroup : public Component, public SerializedFields {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    void fields(FieldIO& io) override {
        // Padding travels as one flat list through a getter and setter pair, since its four sides
        // share a single key.
        io.prop<std::vector<int>>(
            "padding",
            [&] {
                return std::vector<int>{padding.left, padding.right, padding.top, padding.bottom};
            },
            [&](const std::vector<int>& v) {
                // [1, 2, 3, 4] gives left 1, right 2, top 3, bottom 4. A list of another length is
                // rejected and not assigned, so padding is never partly filled.
                if (v.size() == 4) padding = {v[0], v[1], v[2], v[3]};
                else fields::reject("padding", "field padding must hold 4 ints");
            });
        io("childAlignment", childAlignment);
    }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    void fields(FieldIO& io) override {
        // The base call comes first and must stay: without it "padding" and "childAlignment" would
        // drop out of this group's template.
        LayoutGroup::fields(io);
        io("spacing", spacing)("childForceExpandWidth", childForceExpandWidth)("childForceExpandHeight",
                                                                               childForceExpandHeight);
        io("childControlWidth", childControlWidth)("childControlHeight", childControlHeight);
    }
};

// Both kinds carry identical fields; only the type itself tells a row from a column.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {};

class GridLayoutGroup : public LayoutGroup {
public:
    // The numbers combine two choices: add 1 for right, 2 for lower, so LowerRight is 3.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    glm::vec2 cellSize{100, 100};
    // Two gaps, x and y, under the same key for which the row and column groups hold a single
    // float.
    glm::vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void fields(FieldIO& io) override {
        LayoutGroup::fields(io);
        io("cellSize", cellSize)("spacing", spacing)("startCorner", startCorner)("startAxis", startAxis);
        // The count is exchanged whatever the constraint is, Flexible included.
        io("constraint", constraint)("constraintCount", constraintCount);
    }
};

class LayoutElement : public Component, public SerializedFields {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void fields(FieldIO& io) override {
        io("ignoreLayout", ignoreLayout)("minWidth", minWidth)("minHeight", minHeight);
        io("preferredWidth", preferredWidth)("preferredHeight", preferredHeight);
        io("flexibleWidth", flexibleWidth)("flexibleHeight", flexibleHeight);
    }
};

}  // namespace engine::ui
