// The errors that steer reconnection: a close with HeartBeatException or ReconnectedException is
// final; a close with MissHeartBeatException may be reconnected.
#pragma once

#include <exception>
#include <string>

#include "platform/runtime/errors.h"

namespace Morvek {

class HeartBeatException final : public engine::Error {
public:
    HeartBeatException() : engine::Error("Exception of type 'Morvek.HeartBeatException' was thrown.") {}
    explicit HeartBeatException(const std::string& message) : engine::Error(message) {}
};

namespace API::Network {

class MissHeartBeatException final : public engine::Error {
public:
    MissHeartBeatException()
        : engine::Error("Exception of type 'Morvek.API.Network.MissHeartBeatException' was thrown.") {}
};

class ReconnectedException final : public engine::Error {
public:
    ReconnectedException() : engine::Error("Exception of type 'Morvek.API.Network.ReconnectedException' was thrown.") {}
    explicit ReconnectedException(const std::string& message) : engine::Error(message) {}
    ReconnectedException(const std::string& message, std::exception_ptr inner)
        : engine::Error(message), Inner(std::move(inner)) {}
    std::exception_ptr Inner;
};

}  // namespace API::Network
}  // namespace Morvek
