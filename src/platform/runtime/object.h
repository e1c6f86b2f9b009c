// Base of host objects that travel inside a Value (records, entities, handles).
#pragma once

#include <string>
#include <vector>

namespace engine {

class Value;

class Object {
public:
    virtual ~Object() = default;
    // Type name as scripts and logs see it, namespace included ("Morvek.RawProto").
    virtual std::string typeName() const = 0;
    // Text form used by log lines; the type name unless a type says otherwise.
    virtual std::string toString() const { return typeName(); }
};

// A reference held by the script VM (a function or a table); the binding implements it, so
// areas keep and call script values without including Lua. Main thread only.
class ScriptHandle {
public:
    virtual ~ScriptHandle() = default;
    virtual std::string toString() const = 0;
    // False once the VM that holds the value has closed (or for an empty handle).
    virtual bool valid() const = 0;
    // Calls the value with args and returns its results. A script error throws the binding's
    // script error (an engine::Error); after the VM closed it logs one line and returns nothing.
    virtual std::vector<Value> call(const std::vector<Value>& args) = 0;
    // Typed form: call<void>(a, b), call<int>(a). Defined in value.h.
    template <class R, class... A>
    R call(A&&... args);
};

}  // namespace engine
