// testsupport::stepUntil: steps a world's frames of dt, sleeping a little between them so that
// worker threads and peers get their turn, until pred holds; false once limit has passed.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/world.h"

namespace testsupport {

inline bool stepUntil(engine::World& world, const std::function<bool()>& pred, double dt = 0.02,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testsupport
