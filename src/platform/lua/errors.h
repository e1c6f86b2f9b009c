// Errors of the binding. ScriptError: a script failed inside a call from the host (message with
// traceback). TypeError: a Lua value does not convert to the C++ type asked for; inside a bound
// function it becomes the Lua error "bad argument #n to 'name' (...)".
#pragma once

#include <string>

#include "platform/runtime/errors.h"

namespace lua {

class ScriptError : public engine::Error {
public:
    explicit ScriptError(const std::string& message) : engine::Error(message) {}
};

class TypeError : public engine::InvalidCastError {
public:
    explicit TypeError(const std::string& message) : engine::InvalidCastError(message) {}
};

// A script used a scene object or component after it was destroyed.
class ObjectDestroyed : public engine::InvalidOperationError {
public:
    ObjectDestroyed() : engine::InvalidOperationError("object destroyed") {}
};

}  // namespace lua
