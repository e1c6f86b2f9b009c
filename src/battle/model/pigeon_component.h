// PigeonComponent: a marker on a pickable object of the battle scene; the scene view hands it
// out when the object is picked and scripts read its fields. No behaviour of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"

class PigeonComponent : public engine::Component, public engine::assets::SerializedFields {
public:
    std::uint64_t ownerEntityID = 0;
    int boardIndex = 0;
    std::string param;

    // Template fields of the same names; a field of the wrong kind is a FormatError.
    void fields(engine::FieldIO& io) override;
};
