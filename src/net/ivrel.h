// Morvek::Ivrel: the session manager component on the root manager's object. So far it only
// marks itself live and forwards entity type registration; the network system, the entity space
// and the frame clock join it later.
#pragma once

#include <string>

#include "net/entity_creator.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Morvek {

class Ivrel : public engine::Component {
public:
    // The live session manager, set when it is created.
    static inline engine::Ref<Ivrel> inst;

    bool bAwaked = false;

    bool regEntityType(const std::string& entityType, const EntityClass& type) {
        return EntityCreator::inst().reg(entityType, type);
    }

protected:
    void awake() override {
        inst = this;
        bAwaked = true;
    }
    void onDestroy() override { bAwaked = false; }
};

}  // namespace Morvek
