// A world whose root object carries the session manager, with a login service and a gateway
// peer on loopback, and a recorder of named events.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/gateway/belun_www.h"
#include "net/messages/msg_const.h"
#include "net/space/ivrel.h"
#include "net/stream/event_center.h"
#include "net/stream/events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/web/plain_http.h"
#include "support/gateway_peer.h"
#include "support/login_server.h"
#include "support/server_messages.h"
#include "support/step_until.h"

namespace sessiontest {

class SessionWorld {
public:
    SessionWorld() {
        engine::web::allowPlainHttp(true);
        root = engine::GameObject::create("Game");
        ivrel = root->addComponent<Morvek::Ivrel>();
    }
    ~SessionWorld() { Morvek::Events::remove(this); }
    // Records every firing of the names as "name arg arg ...".
    void record(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            std::string name = n;
            Morvek::Events::add(name, this, [this, name](Morvek::Params p) {
                std::string line = name;
                if (p.list)
                    for (const auto& v : *p.list) line += " " + v.toString();
                events.push_back(line);
            });
        }
    }
    void recordNoArgs(const char* n) {
        std::string name = n;
        Morvek::Events::add(name, this, [this, name] { events.push_back(name); });
    }
    bool has(const std::string& line) const {
        for (const auto& e : events)
            if (e == line) return true;
        return false;
    }
    bool stepUntil(const std::function<bool()>& pred, double dt = 0.02,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testsupport::stepUntil(world, pred, dt, limit);
    }
    // Steps the frame loop at 30 fps until the real time since start-up reaches target, the last
    // step exact.
    void stepAt30FpsUntil(double target) {
        for (double left = target - engine::Time::realtimeSinceStartup(); left > 0;
             left = target - engine::Time::realtimeSinceStartup())
            world.step(std::min(left, 1.0 / 30.0));
    }
    // An entity call from the server to entity id.
    void entityCall(std::uint64_t id, const std::string& method, const servermsg::Bytes& args) {
        peer.sendFrame(Morvek::MsgConst::RPCMsgID, servermsg::rpcBody(id, method, args));
    }
    // Logs in through the session manager and waits for the verified master connection.
    bool loginToPeer(std::uint64_t uid = 7, const std::string& token = "ab") {
        server.reply(200, "{\"UID\":" + std::to_string(uid) + ",\"Token\":\"" + token + "\",\"LobbyAddr\":\"" +
                              peer.address() + "\",\"Result\":0,\"ResultMsg\":\"\",\"HB\":false}");
        ivrel->login("ann", "pw", server.url(), std::nullopt, "ch");
        return stepUntil([&] { return ivrel->networkSystem->IsLoggedIn(); });
    }

    testsupport::LoginServer server;
    testsupport::GatewayPeer peer;
    engine::Log::Capture log;
    engine::World world;
    engine::GameObject* root = nullptr;
    Morvek::Ivrel* ivrel = nullptr;
    std::vector<std::string> events;
};

}  // namespace sessiontest
