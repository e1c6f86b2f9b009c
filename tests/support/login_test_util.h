// A world with one host component that runs the login routines, and a frame loop driver.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "net/gateway/belun_www.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/web/plain_http.h"
#include "support/step_until.h"

namespace nettest {

struct FrameHost : engine::Component {
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) onUpdate();
    }
};

class LoginWorld {
public:
    LoginWorld() {
        host = engine::GameObject::create("host")->addComponent<FrameHost>();
        Morvek::BelunWWW::settings().routineHost = host;
        engine::web::allowPlainHttp(true);
    }
    // Steps frames of dt (sleeping a little between them) until pred holds; false after limit.
    bool stepUntil(const std::function<bool()>& pred, double dt = 0.02,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testsupport::stepUntil(world, pred, dt, limit);
    }
    engine::Log::Capture log;
    engine::World world;
    FrameHost* host = nullptr;
};

}  // namespace nettest
