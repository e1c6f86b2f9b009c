// Base of host objects that travel inside a Value (records, entities, handles).
#pragma once

#include <string>

namespace engine {

class Object {
public:
    virtual ~Object() = default;
    // Type name as scripts and logs see it, namespace included ("Morvek.RawProto").
    virtual std::string typeName() const = 0;
    // Text form used by log lines; the type name unless a type says otherwise.
    virtual std::string toString() const { return typeName(); }
};

// A reference held by the script VM (a function or a table); the binding implements it.
class ScriptHandle {
public:
    virtual ~ScriptHandle() = default;
    virtual std::string toString() const = 0;
};

}  // namespace engine
