// EffectLoader: instantiates one effect template (effectPath, set by its template or scene)
// under its own object when it starts.
#pragma once

#include <string>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"

class EffectLoader : public engine::Component, public engine::assets::SerializedFields {
public:
    std::string effectPath;

    void fields(engine::FieldIO& io) override;

protected:
    void start() override;
};
