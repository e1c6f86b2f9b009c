/*
 * Turns the network system's events into coloured log lines. awake subscribes through one
 * Subscriptions object and remembers the Ivrel it used, and onDestroy uses both to decide how to
 * let go. Errors are unpacked by rethrowing them, and writeChain follows their inner errors for
 * logout, close and channel errors. update separately reports a high ping at intervals of game
 * time.
 */
#include "net/space/ivrel_debug.h"

#include <exception>
#include <vector>

#include "net/gateway/http_request_exception.h"
#include "net/space/ivrel.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/runtime/error_text.h"

namespace Morvek {

namespace {

// Gives the enumerator's name, such as "NotFound"; a value with no case, say 599, falls out of the
// switch and gives its number as text.
std::string statusName(HttpStatusCode code) {
    switch (code) {
// clang-format off
#define NAME(n) \
    case HttpStatusCode::n: return #n;
        // Each name listed must have a number of its own: a second enumerator of equal value would
        // be a duplicate case label and not compile.
        NAME(Continue) NAME(SwitchingProtocols) NAME(OK) NAME(Created) NAME(Accepted)
        NAME(NonAuthoritativeInformation) NAME(NoContent) NAME(ResetContent) NAME(PartialContent)
        NAME(Ambiguous) NAME(Moved) NAME(Found) NAME(RedirectMethod) NAME(NotModified) NAME(UseProxy)
        NAME(Unused) NAME(RedirectKeepVerb) NAME(BadRequest) NAME(Unauthorized) NAME(PaymentRequired)
        NAME(Forbidden) NAME(NotFound) NAME(MethodNotAllowed) NAME(NotAcceptable)
        NAME(ProxyAuthenticationRequired) NAME(RequestTimeout) NAME(Conflict) NAME(Gone) NAME(LengthRequired)
        NAME(PreconditionFailed) NAME(RequestEntityTooLarge) NAME(RequestUriTooLong)
        NAME(UnsupportedMediaType) NAME(RequestedRangeNotSatisfiable) NAME(ExpectationFailed)
        NAME(InternalServerError) NAME(NotImplemented) NAME(BadGateway) NAME(ServiceUnavailable)
        NAME(GatewayTimeout) NAME(HttpVersionNotSupported)
#undef NAME
        // clang-format on
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

// The error that ex carries inside it, if any.
std::exception_ptr innerOf(const std::exception_ptr& ex) {
    // An exception_ptr can only be inspected by rethrowing it. ex must not be null, which
    // writeChain's loop condition ensures.
    try {
        std::rethrow_exception(ex);
    } catch (const HttpRequestException& e) {
        // May be null, which ends the chain.
        return e.Inner;
    } catch (const std::nested_exception& e) {
        // Matches errors thrown with std::throw_with_nested.
        return e.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

constexpr char kUnknown[] = "Unknown exception";

// The error and each inner error in turn; C++ errors carry no stack trace, which stays empty.
void writeChain(std::exception_ptr ex, const std::string& errorPrefix, const std::string& tracePrefix) {
    // A null ex writes nothing. An error with one inner error writes four lines, a text and a
    // trace heading for each. The bound of 64 ends a chain that leads back to itself.
    for (int depth = 0; ex && depth < 64; ++depth) {
        engine::Log::info(errorPrefix + "<color=#ff0000>" + engine::errorText(ex, kUnknown) + "</color>");
        engine::Log::info(tracePrefix + "StackTrace:");
        ex = innerOf(ex);
    }
}

std::string channel(ChannelTypes type) { return toString(type); }

}  // namespace

// The parameter is unnamed, so nothing of it can reach the result; a missing token looks the same
// as a present one.
std::string IvrelDebug::maskToken(const std::optional<std::string>&) { return "******"; }

// Needs Ivrel's awake to have made the network system. Without one it returns with no
// subscriptions and ivrel_ empty, and does not try again later.
void IvrelDebug::awake() {
    Belun* net = Ivrel::net();
    if (!net) return;
    // Kept apart from Ivrel::inst, which may point to another manager by the time onDestroy runs.
    ivrel_ = Ivrel::inst;
    subscriptions_.add(net->OnConnecting(), this, &IvrelDebug::OnConnecting);
    subscriptions_.add(net->OnLoginSuccess, this, &IvrelDebug::OnLoginSuccess);
    subscriptions_.add(net->OnLoginFaild, this, &IvrelDebug::OnLoginFaild);
    subscriptions_.add(net->OnConnected, this, &IvrelDebug::OnConnected);
    subscriptions_.add(net->OnReconnecting(), this, &IvrelDebug::OnReconnecting);
    subscriptions_.add(net->OnReconnected(), this, &IvrelDebug::OnReconnected);
    subscriptions_.add(net->OnLogout, this, &IvrelDebug::OnLogout);
    subscriptions_.add(net->OnClosed, this, &IvrelDebug::OnClosed);
    subscriptions_.add(net->OnError(), this, &IvrelDebug::OnError);
    subscriptions_.add(net->OnPacket(), this, &IvrelDebug::OnPacket);
}

void IvrelDebug::onDestroy() {
    // The network system goes with its Ivrel: once that is gone there is nothing to remove.
    Ivrel* ivrel = ivrel_.get();
    // An empty ivrel_, left by an awake that found no network system, also takes the forget path.
    if (ivrel && ivrel->networkSystem) subscriptions_.clear();
    else subscriptions_.forget();
}

void IvrelDebug::update() {
    Belun* net = Ivrel::net();
    if (!net) return;
    timestamp += engine::Time::deltaTime();
    // Strictly more than five seconds: at exactly 5.0 the check waits for the next frame.
    if (!(timestamp > 5.0f)) return;
    if (net->Ping() > 200)
        engine::Log::info("Ping(" + channel(net->Focus()) + "): <color=#fff0000>" + std::to_string(net->Ping()) +
                          "</color> ms , Total Sent: <color=#00ff00>" + std::to_string(net->TotalSentBytes()) +
                          "</color> bytes, Total Receive: <color=#00ff00>" + std::to_string(net->TotalReceiveBytes()) +
                          "</color> bytes");
    // Subtracts instead of zeroing, so the excess counts towards the next interval: 5.02 leaves
    // 0.02. This happens whether or not a line was written, so a low ping also waits out the next
    // interval.
    timestamp -= 5.0f;
}

void IvrelDebug::OnConnecting(ChannelTypes type, const engine::IPEndPoint& endPoint) {
    engine::Log::info("链接状态(" + channel(type) + ")：<color=#00CCFF>OnConnecting(" + endPoint.Address + ":" +
                      std::to_string(endPoint.Port) + ")</color>");
}

void IvrelDebug::OnLoginSuccess(const std::shared_ptr<ClientToken>& token) {
    // A null token gives an empty id beside the mask.
    const std::string uid = token ? std::to_string(token->UID) : "";
    engine::Log::info("登录成功 : <color=#00ff00>" + maskToken(token ? token->Token : std::nullopt) + "</color>(" +
                      uid + ")");
}

void IvrelDebug::OnLoginFaild(std::exception_ptr ex) {
    // Rethrowing a null exception_ptr is undefined, so this case is settled before the try.
    if (!ex) {
        engine::Log::info("登录失败 : <color=#ff0000></color>");
        return;
    }
    try {
        std::rethrow_exception(ex);
    } catch (const HttpRequestException& e) {
        // Handlers are tried in order, so the HTTP one stands first to add the status name, as in
        // "text(NotFound)".
        engine::Log::info(std::string("登录失败 : <color=#ff0000>") + e.what() + "(" + statusName(e.StatusCode) +
                          ")</color>");
    } catch (const std::exception& e) {
        engine::Log::info(std::string("登录失败 : <color=#ff0000>") + e.what() + "</color>");
    } catch (...) {
        // Reached by thrown objects that are not std::exception and so have no what().
        engine::Log::info("登录失败 : <color=#ff0000>Unknown exception</color>");
    }
}

void IvrelDebug::OnConnected(ChannelTypes type) {
    engine::Log::info("链接状态(" + channel(type) + ")：<color=#00ff00>OnConnected</color>");
}

void IvrelDebug::OnReconnecting(ChannelTypes type, std::exception_ptr ex) {
    const std::string message = engine::errorText(ex, kUnknown);
    engine::Log::info("链接状态(" + channel(type) + ")：<color=#00CCFF>OnReconnecting</color>(" + message + ")");
}

void IvrelDebug::OnReconnected(ChannelTypes type) {
    engine::Log::info("链接状态(" + channel(type) + ")：<color=#00ff00>OnReconnected</color>");
}

void IvrelDebug::OnLogout(std::exception_ptr ex) {
    engine::Log::info("登出了！！！");
    // A logout without an error writes just the headline above.
    writeChain(ex, "    Error : ", "        ");
}

void IvrelDebug::OnClosed(ChannelTypes type, std::exception_ptr ex) {
    engine::Log::info("链接状态(" + channel(type) + ")：<color=#ff0000>OnClosed</color>");
    // The channel goes into the prefix of each error line, so chains from different channels can
    // be told apart.
    writeChain(ex, "    Error(" + channel(type) + ") : ", "        ");
}

void IvrelDebug::OnError(ChannelTypes type, std::exception_ptr ex) {
    // writeChain is silent on null, so without this branch such an error would leave no trace.
    if (!ex) {
        engine::Log::info("Error(" + channel(type) + ") : <color=#ff0000>No Message</color>");
        return;
    }
    writeChain(ex, "Error(" + channel(type) + ") : ", "    ");
}

// Subscribed like the others but writes nothing, which keeps packet contents out of the log.
void IvrelDebug::OnPacket(ChannelTypes, const engine::Value&) {}

}  // namespace Morvek
