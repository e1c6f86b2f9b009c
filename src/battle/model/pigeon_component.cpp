/*
 * Binds each template field name to the member that holds it.
 */
#include "battle/model/pigeon_component.h"

#include <limits>

#include "platform/runtime/errors.h"

void PigeonComponent::fields(engine::FieldIO& io) {
    io("ownerEntityID", ownerEntityID)("boardIndex", boardIndex)("param", param);
}
