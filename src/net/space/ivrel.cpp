/*
 * Brings up the client session, drives it each frame and tears it down. awake builds the message
 * catalogue, the network system and the entity space, then subscribes to the network system's
 * events; update ticks the network before the space. Connection and login events leave here as
 * named events fired through Events. The rpc overloads fill one shared message and post frames
 * into one shared buffer, so a call's result depends on its setting all the fields it sends.
 */
#include "net/space/ivrel.h"

#include <cstring>

#include "net/gateway/belun_www.h"
#include "net/gateway/http_request_exception.h"
#include "net/messages/msg_service.h"
#include "net/space/frames.h"
#include "net/space/timer.h"
#include "net/stream/events.h"
#include "net/transport/header.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/runtime/error_text.h"
#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

// A null ex gives none itself; otherwise none is handed on to errorText as its fallback.
std::string messageOr(std::exception_ptr ex, const std::string& none) {
    return ex ? engine::errorText(ex, none) : none;
}

// Maps a channel to its slot in connectingFlag. Values outside 0 and 1 return false and leave
// index untouched, so callers must test the result before using it.
bool channelIndex(ChannelTypes type, std::size_t& index) {
    const auto v = static_cast<std::int32_t>(type);
    if (v < 0 || v >= 2) return false;
    index = static_cast<std::size_t>(v);
    return true;
}

}  // namespace

// Null both without a live Ivrel and during the part of awake that runs before networkSystem is
// made.
Belun* Ivrel::net() {
    Ivrel* self = inst.get();
    return self ? self->networkSystem.get() : nullptr;
}

// The return type is qualified because inside the class this method's name hides the type's.
std::shared_ptr<Morvek::ClientToken> Ivrel::ClientToken() const {
    return networkSystem ? networkSystem->Token() : nullptr;
}

void Ivrel::awake() {
    engine::dontDestroyOnLoad(gameObject());
    inst = this;
    BelunWWW::settings().routineHost = this;
    gameObject()->addComponent<Frames>();
    gameObject()->addComponent<Timer>();
    connectingFlag = {false, false};
    // Sized once to the largest packet; post copies into it without growing it.
    postBuffer.assign(Header::MaxPacketSize, 0);
    msgService = MsgService::Create();
    rpcMsg = std::make_shared<RPCMsg>();
    networkSystem = std::make_unique<Belun>();
    entitySpace = std::make_shared<Space>();
    entitySpace->init();
    networkSystem->OnLoginFaild.add(this, &Ivrel::OnLoginFaild);
    networkSystem->OnConnecting().add(this, &Ivrel::OnConnecting);
    networkSystem->OnConnected.add(this, &Ivrel::OnConnected);
    networkSystem->OnClosed.add(this, &Ivrel::OnClosed);
    networkSystem->OnLogout.add(this, &Ivrel::OnLogout);
    // Set last: update does nothing until everything it dereferences exists.
    bAwaked = true;
}

void Ivrel::update() {
    if (!bAwaked) return;
    networkSystem->Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    if (entitySpace) entitySpace->update();
}

void Ivrel::onDestroy() {
    if (networkSystem) networkSystem->Dispose();
    if (msgService) msgService->Dispose();
    if (entitySpace) entitySpace->destroy();
    bAwaked = false;
    // Cleared only while it still points here, so a host set since by another component is kept.
    if (auto* www = engine::findService<BelunWWW::Settings>(); www && www->routineHost.get() == this)
        www->routineHost = nullptr;
}

void Ivrel::clear() {
    if (entitySpace) entitySpace->clear();
}

void Ivrel::login(const std::string& accountName, const std::string& passwd, const std::string& loginUrl,
                  const std::optional<engine::Bytes>& data, const std::string& channel) {
    // The argument order changes here: Login takes the URL first and the channel before the data.
    networkSystem->Login(loginUrl, accountName, passwd, channel, data);
}

void Ivrel::logout(std::exception_ptr ex) { networkSystem->Logout(ex); }

// Sends whatever rpcMsg holds, so each overload sets srvType, methodName and args before calling
// it.
int Ivrel::sendRpc() { return static_cast<int>(networkSystem->Send(engine::Value(rpcMsg))); }

// Only the low byte of srvType is kept: 0x102 goes out as 2. When packing fails, rpcMsg keeps the
// new name beside the old args, which does no harm because the next call overwrites all three.
int Ivrel::rpc(std::uint32_t srvType, const std::string& methodName, const engine::ValueList& args) {
    rpcMsg->srvType = static_cast<std::uint8_t>(srvType & 0xFF);
    rpcMsg->methodName = methodName;
    std::optional<engine::Bytes> packed;
    if (!MsgHelper::ArgsPack(args, packed)) throw engine::Error("rpc serial error");
    // An unset result becomes an empty block, or the previous call's arguments would be sent
    // again.
    rpcMsg->args = packed ? std::move(*packed) : engine::Bytes{};
    return sendRpc();
}

int Ivrel::rpc(std::uint32_t srvType, const std::string& methodName, const std::vector<ArgType>& argTypes,
               const engine::ValueList& args) {
    rpcMsg->srvType = static_cast<std::uint8_t>(srvType & 0xFF);
    rpcMsg->methodName = methodName;
    std::optional<engine::Bytes> packed;
    if (!MsgHelper::ArgsPack(argTypes, args, packed)) throw engine::Error("rpc serial error");
    rpcMsg->args = packed ? std::move(*packed) : engine::Bytes{};
    return sendRpc();
}

// datas is already encoded, so nothing is packed and the serial error cannot arise.
int Ivrel::rpc(std::uint32_t srvType, const std::string& methodName, const engine::Bytes& datas) {
    rpcMsg->srvType = static_cast<std::uint8_t>(srvType & 0xFF);
    rpcMsg->methodName = methodName;
    rpcMsg->args = datas;
    return sendRpc();
}

void Ivrel::post(const engine::Value& o) { networkSystem->Send(o); }

int Ivrel::post(const std::string& msgName, const engine::Bytes& msgBuf) {
    auto catalogue = MsgService::Instance();
    auto info = catalogue ? catalogue->GetMsgByName(msgName) : nullptr;
    if (!info) return static_cast<int>(API::Socket::SendResults::Faild);
    const int bodyLength = static_cast<int>(msgBuf.size());
    // Checked before the copy, which would otherwise run past the end of postBuffer.
    if (msgBuf.size() > static_cast<std::size_t>(Header::MaxPacketSize - Header::HeadSize))
        throw engine::ArgumentError("post: a body of " + std::to_string(msgBuf.size()) + " bytes exceeds 65530");
    Header header;
    header.MsgId = info->Id();
    header.BodyLength = bodyLength;
    // An empty vector may have a null data pointer, which memcpy does not allow even for zero
    // bytes.
    if (bodyLength > 0) std::memcpy(postBuffer.data() + Header::HeadSize, msgBuf.data(), msgBuf.size());
    header.Fill(ByteSegment(postBuffer, 0, Header::HeadSize));
    return static_cast<int>(networkSystem->Send(postBuffer, 0, Header::HeadSize + bodyLength));
}

std::string Ivrel::formatChannelName(ChannelTypes type) {
    if (type == ChannelTypes::Gateway) return "gateway";
    throw engine::NotSupportedError("Cannot format channel name [" + toString(type) + "]");
}

// Rethrows to learn the error's type. An HTTP error reports its own status, for example 401 with
// its text; other errors fall through the empty handler and report 500, as a null ex does.
void Ivrel::OnLoginFaild(std::exception_ptr ex) {
    if (ex) {
        try {
            std::rethrow_exception(ex);
        } catch (const HttpRequestException& e) {
            Events::fire(IvrelEvent::LoginFailed, static_cast<std::int32_t>(e.StatusCode), std::string(e.what()));
            return;
        } catch (...) {}
    }
    Events::fire(IvrelEvent::LoginFailed, std::int32_t{500}, messageOr(ex, "Unknow exception"));
}

void Ivrel::OnConnecting(ChannelTypes type, const engine::IPEndPoint&) {
    std::size_t i = 0;
    // Marks an attempt under way, which lets OnClosed tell a failed connect from the loss of an
    // established connection.
    if (channelIndex(type, i)) connectingFlag[i] = true;
}

void Ivrel::OnConnected(ChannelTypes type) {
    std::size_t i = 0;
    if (channelIndex(type, i)) connectingFlag[i] = false;
    if (type == networkSystem->Master()) Events::fire("onConnectToGatewaySucceed", formatChannelName(type));
}

void Ivrel::OnClosed(ChannelTypes type, std::exception_ptr ex) {
    // After a logout the flag is used up here and the space is not left again: the main role
    // outlives leaveSpace, so a second pass would run its leave hook twice.
    if (leftOnLogout_ && type == networkSystem->Master()) leftOnLogout_ = false;
    else if (entitySpace) entitySpace->leaveSpace();
    std::size_t i = 0;
    if (channelIndex(type, i) && connectingFlag[i] && type == networkSystem->Master())
        Events::fire("onConnectToGatewayFailed", messageOr(ex, "Unknow exception"));
}

void Ivrel::OnLogout(std::exception_ptr ex) {
    // Leaves the space before NetErr is fired, so listeners find the other entities gone. A logout
    // without an error still fires it, with an empty text.
    if (entitySpace) entitySpace->leaveSpace();
    leftOnLogout_ = true;
    Events::fire(IvrelEvent::NetErr, messageOr(ex, ""));
}

}  // namespace Morvek
