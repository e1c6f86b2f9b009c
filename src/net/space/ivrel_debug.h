// Morvek::IvrelDebug: writes one coloured platform-log line (information level, not through the
// levelled log) for every login and connection event of the network system, and every five
// seconds of game time a line about a ping above 200 ms. Changes no state. The session token is
// never written.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "net/gateway/client_token.h"
#include "net/transport/channel_types.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/runtime/value.h"

namespace Morvek {

class Ivrel;

class IvrelDebug : public engine::Component {
public:
    float timestamp = 0;

    // The token as written: a fixed mask, so that neither its characters nor its length show.
    static std::string maskToken(const std::optional<std::string>& token);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void OnConnecting(ChannelTypes type, const engine::IPEndPoint& endPoint);
    void OnLoginSuccess(const std::shared_ptr<ClientToken>& token);
    void OnLoginFaild(std::exception_ptr ex);
    void OnConnected(ChannelTypes type);
    void OnReconnecting(ChannelTypes type, std::exception_ptr ex);
    void OnReconnected(ChannelTypes type);
    void OnLogout(std::exception_ptr ex);
    void OnClosed(ChannelTypes type, std::exception_ptr ex);
    void OnError(ChannelTypes type, std::exception_ptr ex);
    void OnPacket(ChannelTypes type, const engine::Value& packet);

    engine::Ref<Ivrel> ivrel_;  // whose network system holds the subscriptions
    engine::Subscriptions subscriptions_;
};

}  // namespace Morvek
