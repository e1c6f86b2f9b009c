// Morvek::IRoundboardManager: what the space asks of the round-board manager it owns while the
// player is inside a space. The battle model implements it; start-up gives the space the factory.
#pragma once

#include <functional>
#include <memory>

namespace Morvek {

class Space;

class IRoundboardManager {
public:
    virtual ~IRoundboardManager() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Destroy() = 0;
    virtual void Reset() = 0;
};

// Makes the manager of an entered space; the space owns the result.
using RoundboardManagerFactory = std::function<std::shared_ptr<IRoundboardManager>(Space*)>;

}  // namespace Morvek
