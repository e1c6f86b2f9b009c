/*
 * Maps type names to factories and builds entities from them, running init before an entity is
 * handed out.
 */
#include "net/space/entity_creator.h"

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace Morvek {

EntityCreator& EntityCreator::inst() {
    static EntityCreator creator;
    return creator;
}

bool EntityCreator::reg(const std::string& entityType, const EntityClass& protoType) {
    // EntityClass::of leaves both unset for Entity itself and for unrelated classes.
    if (!protoType.isEntity || !protoType.make) {
        engine::Log::error("wrong type , type must is a decedant of Entity");
        return false;
    }
    if (find(entityType))
        throw engine::ArgumentError("An item with the same key has already been added. Key: " + entityType);
    protoTypes.emplace_back(entityType, protoType);
    return true;
}

// Searches linearly. The pointer refers into protoTypes, so a later reg may invalidate it when the
// vector reallocates.
const EntityClass* EntityCreator::find(const std::string& entityType) const {
    for (auto& [name, c] : protoTypes)
        if (name == entityType) return &c;
    return nullptr;
}

std::shared_ptr<Entity> EntityCreator::createEntity(const std::string& entityType, std::uint64_t entityID, int num,
                                                    const std::optional<engine::Bytes>& props) {
    const EntityClass* c = find(entityType);
    // An unregistered name still yields an entity, so its properties are kept.
    std::shared_ptr<Entity> entity = c ? c->make() : std::make_shared<Entity>();
    EntityInitData ctx{entityID, entityType, num, props};
    entity->init(&ctx);
    return entity;
}

void EntityCreator::destroyEntity(const std::shared_ptr<Entity>& entity) {
    if (entity) entity->uninit();
}

}  // namespace Morvek
