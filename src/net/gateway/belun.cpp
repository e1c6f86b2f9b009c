/*
 * Runs the login as a chain of events: the launcher's success sets the gateway's token and
 * connects the master channel, and that channel's Connected event completes the login. A master
 * channel that closes ends the login again, and is also reported as a login failure if it had not
 * yet connected. The base class creates the services, steps them each frame and disposes them in
 * the order they were created. masterLoggedIn_ ties the two halves together, since sending and
 * manual channel control depend on it as well as on the launcher.
 */
#include "net/gateway/belun.h"

#include "net/gateway/net_address.h"
#include "net/gateway/network_service.h"
#include "net/gateway/routing.h"
#include "net/messages/msg_service.h"
#include "net/stream/event_center.h"
#include "net/stream/events.h"
#include "platform/engine/log.h"
#include "platform/runtime/error_text.h"
#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

std::string messageOf(std::exception_ptr ex) { return engine::errorText(ex, "Unknown error"); }

}  // namespace

// --- BaseBelun ------------------------------------------------------------------------------

BaseBelun::BaseBelun() {
    EventCenter::recordMainThread();
    msgService_ = MsgService::Create();
    // Each disposer captures its own shared pointer, so the service stays alive until the list
    // itself is destroyed.
    disposes.push_back([s = msgService_] { s->Dispose(); });
    networkService_ = NetworkService::Create();
    ticks.push_back(networkService_);
    disposes.push_back([s = networkService_] { s->Dispose(); });
    // Reads NetworkService::Instance(), so it has to follow the creation of the network service
    // above.
    routingService_ = RoutingService::Create(NetworkService::Instance());
    disposes.push_back([s = routingService_] { s->Dispose(); });
}

BaseBelun::~BaseBelun() = default;

std::shared_ptr<Network::INetworkManager> BaseBelun::NetworkManager() const { return NetworkService::Instance(); }

void BaseBelun::Tick(float elapseSeconds, float realElapseSeconds) {
    for (auto& tick : ticks) tick->Tick(elapseSeconds, realElapseSeconds);
    // Comes after the ticks, so that events queued during a service's step are handled in the same
    // frame.
    Events::center().process();
}

void BaseBelun::Dispose() {
    if (disposed_) return;
    // Set before the loop, so a nested or repeated call does nothing, even after a disposer has
    // thrown.
    disposed_ = true;
    std::exception_ptr first;
    for (auto& dispose : disposes) {
        try {
            dispose();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// --- Belun ------------------------------------------------------------------------------------

Belun::Belun() {
    gateway_ = std::make_unique<BelunGateway>(NetworkManager());
    // A sub whose channel type matches ends the chain here; next is called when none does. The set
    // is ordered by pointer, so if two subs serve one type, which of them answers does not depend
    // on the order they were added. The subs are consulted when a token change refreshes the
    // plugins, so one added later waits for the next refresh.
    gateway_->AddAuthPolicy([this](ChannelTypes type, const BelunGateway::AuthPolicyChain::NextFn& next) {
        for (const auto& sub : subNetwork_)
            if (sub->ChannelType() == type) return sub->GetAuthPolicy();
        return next(type);
    });
    gateway_->AddHeartBeatPolicy([this](ChannelTypes type, const BelunGateway::HeartBeatPolicyChain::NextFn& next) {
        for (const auto& sub : subNetwork_)
            if (sub->ChannelType() == type) return sub->GetHeartBeatPolicy();
        return next(type);
    });
    launcherSubscriptions_.add(loginLauncher_.OnLoginSuccess(), this, &Belun::OnLauncherSuccess);
    launcherSubscriptions_.add(loginLauncher_.OnLoginFaild(), this, &Belun::OnLauncherFaild);
    launcherSubscriptions_.add(loginLauncher_.OnLogout(), this, &Belun::OnLauncherLogout);
    gateway_->OnClosed.add(this, &Belun::OnGatewayClosed);
    gateway_->OnConnected.add(this, &Belun::OnGatewayConnected);
}

Belun::~Belun() {
    // The launcher's handlers use gateway_, which is destroyed before loginLauncher_ because it is
    // declared later. Clearing them first keeps a late launcher event from reaching a gateway that
    // is gone.
    launcherSubscriptions_.clear();
    gateway_->Dispose();
}

void Belun::Login(const std::string& host, const std::optional<std::string>& user,
                  const std::optional<std::string>& pass, const std::optional<std::string>& channel,
                  const std::optional<engine::Bytes>& data) {
    engine::Log::info("Login:==>" + BelunWWW::UrlForLog(host) + "==>" + (IsLoggedIn() ? "True" : "False"));
    if (!IsLoggedIn()) loginLauncher_.Login(host, user, pass, channel, data);
}

bool Belun::Logout(std::exception_ptr ex) { return IsLoggedIn() ? loginLauncher_.Logout(ex) : true; }

API::Socket::SendResults Belun::Send(ChannelTypes type, const engine::Value& packet) {
    if (!IsLoggedIn()) return API::Socket::SendResults::Faild;
    return gateway_->Get(type)->Send(packet);
}

API::Socket::SendResults Belun::Send(ChannelTypes type, const engine::Bytes& data, int offset, int count) {
    if (!IsLoggedIn()) return API::Socket::SendResults::Faild;
    return gateway_->Get(type)->Send(data.data(), static_cast<int>(data.size()), offset, count);
}

IRpcLaunch& Belun::Rpc(ChannelTypes type, std::string method, engine::ValueList userParams) {
    return gateway_->Get(type)->Rpc(std::move(method), std::move(userParams));
}

// The master check comes first, so naming the master channel gives that error whether or not the
// user is logged in.
void Belun::AssertManualChannel(ChannelTypes type) const {
    if (type == Master())
        throw engine::UnauthorizedAccessError("The Master channel(" + toString(type) +
                                              ") is automatically run , Unable to manually control");
    if (!IsLoggedIn()) throw engine::UnauthorizedAccessError("Please login first");
}

void Belun::Connect(ChannelTypes type, const engine::IPEndPoint& ipEndPoint, ConnectCallback callback) {
    AssertManualChannel(type);
    gateway_->Get(type)->Connect(ipEndPoint, std::move(callback));
}

API::Socket::CloseResults Belun::Disconnect(ChannelTypes type, std::exception_ptr ex) {
    AssertManualChannel(type);
    return gateway_->Get(type)->Disconnect(ex);
}

void Belun::OnLauncherSuccess(const std::shared_ptr<ClientToken>& token) {
    // Has to precede the connect: setting the token installs the handshake and heartbeat plugins
    // built for it. The same token object keeps the plugins already in place.
    if (token != gateway_->Token()) gateway_->SetToken(token);
    // From here until the master connects, a close of that channel counts as a failed login.
    masterLoggedIn_ = false;
    Net::ParseAddress(
        token ? token->LobbyAddr : std::nullopt,
        [this](const engine::IPEndPoint& endPoint) { ConnectMaster(endPoint); },
        [this](std::exception_ptr ex) { FailAfterHttp(messageOf(ex)); });
}

void Belun::ConnectMaster(const engine::IPEndPoint& endPoint) {
    auto master = gateway_->Get(Master());
    try {
        master->Connect(endPoint, nullptr);
    } catch (...) {
        auto error = std::current_exception();
        // The failure is reported here when Disconnect answers BeClosed. For other results this
        // branch stays silent, and a Closed event from the gateway reports it through
        // OnGatewayClosed.
        if (master->Disconnect(error) == API::Socket::CloseResults::BeClosed) FailAfterHttp(messageOf(error));
    }
}

// Listeners get an HttpRequestException with InternalServerError here although the HTTP step
// itself had succeeded; the real cause survives as its message text.
void Belun::FailAfterHttp(const std::string& message) {
    auto error = std::make_exception_ptr(HttpRequestException(HttpStatusCode::InternalServerError, message));
    TriggerLoginFaild(error);
    loginLauncher_.Logout(error);
}

void Belun::TriggerLoginFaild(std::exception_ptr ex) {
    engine::Log::info("TriggerLoginFaild OnLoginFaild11111:");
    if (OnLoginFaild.empty()) return;
    engine::Log::info("TriggerLoginFaild OnLoginFaild2222:");
    OnLoginFaild(ex);
}

void Belun::OnLauncherFaild(std::exception_ptr ex) { TriggerLoginFaild(ex); }

// Closing the master channel can lead back into OnGatewayClosed, which calls the launcher's Logout
// again, so this path must tolerate re-entry.
void Belun::OnLauncherLogout(std::exception_ptr ex) { gateway_->DisconnectAll(ex); }

void Belun::OnGatewayConnected(ChannelTypes type) {
    if (type == Master()) {
        // Set before the event, so that a handler of OnLoginSuccess already passes the master half
        // of IsLoggedIn and can send.
        masterLoggedIn_ = true;
        OnLoginSuccess(loginLauncher_.Token());
    }
    OnConnected(type);
}

void Belun::OnGatewayClosed(ChannelTypes type, std::exception_ptr ex) {
    if (type == Master()) {
        // A refused handshake, for example, raises OnLoginFaild, then OnLogout, then OnClosed; a
        // drop after a completed login raises the last two.
        if (!masterLoggedIn_) {
            const std::string message = ex ? messageOf(ex) : "Master login faild";
            TriggerLoginFaild(
                std::make_exception_ptr(HttpRequestException(HttpStatusCode::InternalServerError, message)));
        }
        loginLauncher_.Logout(ex);
        // Cleared before OnLogout, so its handlers see IsLoggedIn as false and may start a new
        // Login.
        masterLoggedIn_ = false;
        OnLogout(ex);
    }
    OnClosed(type, ex);
}

void Belun::Dispose() {
    std::exception_ptr first;
    try {
        // Goes first because logging out closes channels, which needs the services that the base
        // disposes next.
        Logout(nullptr);
    } catch (...) {
        first = std::current_exception();
    }
    try {
        BaseBelun::Dispose();
    } catch (...) {
        if (!first) first = std::current_exception();
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Morvek
