// Morvek::Ivrel: the session manager component on the root manager's object. Owns the network
// system, the entity space and the frame clock; ticks the network system and the battle every
// frame; turns login and connection events into named events; and is the entry for logins,
// entity calls and pre-encoded messages. Main thread only: rpcMsg and postBuffer are reused by
// every call, each of which sends before it returns.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "net/gateway/belun.h"
#include "net/gateway/client_token.h"
#include "net/messages/entity_messages.h"
#include "net/messages/msg_helper.h"
#include "net/space/entity_creator.h"
#include "net/space/space.h"
#include "net/transport/channel_types.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/runtime/value.h"

namespace Morvek {

class MsgService;

struct IvrelEvent {
    static constexpr const char* LoginFailed = "onLoginFailed";
    static constexpr const char* NetErr = "onNetErr";
};

class Ivrel : public engine::Component {
public:
    // The live session manager, set when it is created.
    static inline engine::Ref<Ivrel> inst;

    std::unique_ptr<Belun> networkSystem;
    std::shared_ptr<Space> entitySpace;
    std::shared_ptr<RPCMsg> rpcMsg;
    std::shared_ptr<MsgService> msgService;
    engine::Bytes postBuffer;
    std::array<bool, 2> connectingFlag{};
    bool bAwaked = false;

    // The network system of the live session manager, or null.
    static Belun* net();
    std::shared_ptr<Morvek::ClientToken> ClientToken() const;

    std::shared_ptr<Space> getSpace() const { return entitySpace; }
    void clear();

    void login(const std::string& accountName, const std::string& passwd, const std::string& loginUrl,
               const std::optional<engine::Bytes>& data, const std::string& channel);
    void logout(std::exception_ptr ex);
    void logout() { logout(nullptr); }

    // Entity calls: srvType's low byte is the server type, the entity id stays 0. A list that does
    // not pack throws "rpc serial error" and sends nothing. The result is a SendResults value.
    int rpc(std::uint32_t srvType, const std::string& methodName, const engine::ValueList& args);
    int rpc(std::uint32_t srvType, const std::string& methodName, const std::vector<ArgType>& argTypes,
            const engine::ValueList& args);
    int rpc(std::uint32_t srvType, const std::string& methodName, const engine::Bytes& datas);

    void post(const engine::Value& o);
    // Sends msgBuf as the body of the catalogue's message msgName. An unknown name gives Faild (3).
    // Bodies above 65,530 bytes are an ArgumentError; the frame codec itself refuses bodies above
    // 56,141 bytes (their worst-case compression does not fit a frame), which gives its failure.
    int post(const std::string& msgName, const engine::Bytes& msgBuf);
    void postToSpace(const engine::Value&) {}

    bool regEntityType(const std::string& entityType, const EntityClass& type) {
        return EntityCreator::inst().reg(entityType, type);
    }

    // "gateway" for Gateway; NotSupportedError for any other channel.
    static std::string formatChannelName(ChannelTypes type);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void OnLoginFaild(std::exception_ptr ex);
    void OnConnecting(ChannelTypes type, const engine::IPEndPoint& ipEndPoint);
    void OnConnected(ChannelTypes type);
    void OnClosed(ChannelTypes type, std::exception_ptr ex);
    void OnLogout(std::exception_ptr ex);
    int sendRpc();

    // A master close raises logout and then closed; the space is left once for both.
    bool leftOnLogout_ = false;
};

}  // namespace Morvek
