// UIMarker: marks a widget of a panel template that the panel's scripts refer to, and derives its
// kind, script field name and path for the tools that prepare templates.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

class UIMarker : public engine::Component, public engine::SerializedFields {
public:
    std::string description;

    // The class name of the first widget kind on the object, else the scene object's.
    std::string getType() const;
    // The object's name, trimmed.
    std::string getField() const;
    // The kind's prefix ("go_" for none) and the field.
    std::string getFieldName() const;
    // The path below root; the field alone when root is missing, the direct parent or no ancestor.
    std::string getPath(const engine::Transform* root) const;

    void fields(engine::FieldIO& io) override { io("description", description); }
};
