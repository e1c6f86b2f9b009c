// Morvek::EntityCreator: entity type names (as the server sends them) to entity classes.
// Process-wide; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/space/entity.h"
#include "platform/engine/type_name.h"

namespace Morvek {

// A class handed to reg: its name, whether it is an entity class, and how to make one.
struct EntityClass {
    std::string name;
    bool isEntity = false;
    std::function<std::shared_ptr<Entity>()> make;

    template <class T>
    static EntityClass of() {
        EntityClass c;
        c.name = engine::typeName<T>();
        if constexpr (std::is_base_of_v<Entity, T> && !std::is_same_v<Entity, T>) {
            c.isEntity = true;
            c.make = [] { return std::shared_ptr<Entity>(std::make_shared<T>()); };
        }
        return c;
    }
};

class EntityCreator {
public:
    static EntityCreator& inst();

    // Stores protoType under entityType when it is an entity class (true); otherwise logs an
    // error and gives false. A name registered twice is an ArgumentError.
    bool reg(const std::string& entityType, const EntityClass& protoType);
    // The class registered under the name, or null.
    const EntityClass* find(const std::string& entityType) const;

    // A default-constructed object of the class registered under entityType (a plain Entity
    // when none is), initialised with the creation record.
    std::shared_ptr<Entity> createEntity(const std::string& entityType, std::uint64_t entityID, int num,
                                         const std::optional<engine::Bytes>& props);
    // Runs the entity's uninit; a null entity is ignored.
    void destroyEntity(const std::shared_ptr<Entity>& entity);

    // In registration order.
    std::vector<std::pair<std::string, EntityClass>> protoTypes;
};

}  // namespace Morvek
