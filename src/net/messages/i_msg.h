// Morvek::IMsg: a binary message that writes and reads its own fields through an MMStream, and
// MsgGenerate<T>, the base of the message classes with their static factory.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/object.h"

namespace Morvek {

class MMStream;

class IMsg : public engine::Object {
public:
    virtual void marshal(MMStream& stream) = 0;
    virtual void unMarshal(MMStream& stream) = 0;
};

// T names itself with `static constexpr const char* ClassName`.
template <class T>
class MsgGenerate : public IMsg {
public:
    // A new default-constructed message every time (no pool).
    static std::shared_ptr<T> Generate() { return std::make_shared<T>(); }
    void Recycle() {}
    std::string typeName() const override { return std::string("Morvek.") + T::ClassName; }
};

}  // namespace Morvek
