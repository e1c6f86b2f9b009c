// A world that ticks one facade every frame, with a login service and a gateway peer on loopback.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/gateway/belun.h"
#include "platform/engine/time.h"
#include "support/gateway_peer.h"
#include "support/login_server.h"
#include "support/login_test_util.h"
#include "support/net_test_util.h"

namespace nettest {

class BelunWorld : public LoginWorld {
public:
    BelunWorld() {
        belun = std::make_unique<Morvek::Belun>();
        host->onUpdate = [this] { belun->Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); };
        using Morvek::ChannelTypes;
        belun->OnLoginSuccess.add(
            [this](const std::shared_ptr<Morvek::ClientToken>&) { trace.push_back("loginSuccess"); });
        belun->OnLoginFaild.add([this](std::exception_ptr e) {
            trace.push_back("loginFaild " + what(e));
            failures.push_back(e);
        });
        belun->OnLogout.add([this](std::exception_ptr e) { trace.push_back("logout " + what(e)); });
        belun->OnConnected.add([this](ChannelTypes t) { trace.push_back("connected " + Morvek::toString(t)); });
        belun->OnClosed.add([this](ChannelTypes t, std::exception_ptr e) {
            trace.push_back("closed " + Morvek::toString(t) + " " + what(e));
        });
        belun->OnConnecting().add([this](ChannelTypes t, const engine::IPEndPoint&) {
            trace.push_back("connecting " + Morvek::toString(t));
        });
        belun->OnReconnecting().add(
            [this](ChannelTypes t, std::exception_ptr) { trace.push_back("reconnecting " + Morvek::toString(t)); });
        belun->OnReconnected().add([this](ChannelTypes t) { trace.push_back("reconnected " + Morvek::toString(t)); });
    }
    ~BelunWorld() {
        host->onUpdate = nullptr;
        belun->Dispose();
        belun.reset();
    }
    void replyWithGateway(const std::string& lobbyAddr, bool hb = true, std::uint64_t uid = 7,
                          const std::string& token = "ab") {
        server.reply(200, "{\"UID\":" + std::to_string(uid) + ",\"Token\":\"" + token + "\",\"LobbyAddr\":\"" +
                              lobbyAddr + "\",\"Result\":0,\"ResultMsg\":\"\",\"HB\":" + (hb ? "true" : "false") + "}");
    }
    bool has(const std::string& line) const {
        for (const auto& t : trace)
            if (t == line) return true;
        return false;
    }
    testsupport::LoginServer server;
    std::unique_ptr<Morvek::Belun> belun;
    std::vector<std::string> trace;
    std::vector<std::exception_ptr> failures;
};

}  // namespace nettest
