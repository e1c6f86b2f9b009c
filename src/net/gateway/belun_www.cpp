/*
 * Checks a login URL, builds the request and runs it as a routine that polls once per frame until
 * it is done or out of time. Post hands a shared PostState to Run; pollPost gives the normal
 * report, and PostGuard gives a failure if the routine ends without one. The reported flag links
 * the two and must be set before a handler is called.
 */
#include "net/gateway/belun_www.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/runtime/text.h"
#include "platform/web/web_request.h"

namespace Morvek {
namespace {

using engine::text::asciiLower;

// Empty when there is no scheme, which Post then refuses; lower-cased so that HTTPS in capitals
// passes its comparison.
std::string schemeOf(const std::string& url) {
    const auto p = url.find("://");
    return p == std::string::npos ? std::string() : asciiLower(url.substr(0, p));
}

struct PostState {
    std::shared_ptr<engine::web::WebRequest> request;
    BelunWWW::Success success;
    BelunWWW::Faild faild;
    float timeout = 0;
    bool reported = false;
    // A member: clang 14 cannot emit this routine as a free function (fuzz preset).
    engine::Routine Run(std::shared_ptr<PostState> self);
};

// Whatever ends the routine (its end, an error, its owner stopping it) releases the request and
// makes sure one report was given.
void finishPost(PostState& state) noexcept {
    if (state.request) state.request->abort();
    if (state.reported) return;
    state.reported = true;
    if (!state.faild) return;
    try {
        // Runs in a destructor and under noexcept, so an exception from the handler is caught and
        // logged; let out, it would end the program.
        state.faild(HttpRequestException(HttpStatusCode::InternalServerError, "An exception appears in the iterator"));
    } catch (const std::exception& e) {
        engine::Log::error(std::string("BelunWWW failure handler: ") + e.what());
    } catch (...) {
        engine::Log::error("BelunWWW failure handler failed");
    }
}

struct PostGuard {
    std::shared_ptr<PostState> state;
    ~PostGuard() { finishPost(*state); }
};

// One check of a running request: true once it has reported (reply, failure or time-out).
bool pollPost(PostState& state) {
    auto& request = *state.request;
    if (!request.isDone()) {
        // Completion is tested first, so a reply that is done by the frame in which the deadline
        // passes still counts. A zero or negative timeout fails an unfinished request at its first
        // check.
        if (state.timeout > 0) return false;
        state.reported = true;
        request.abort();
        if (state.faild) state.faild(HttpRequestException(HttpStatusCode::RequestTimeout));
        return true;
    }
    // Set before the handler runs, so a handler that throws does not make finishPost report again.
    state.reported = true;
    if (request.error().empty()) {
        if (state.success) state.success(request.text());
    } else if (state.faild) {
        state.faild(HttpRequestException(HttpStatusCode::InternalServerError, request.error()));
    }
    return true;
}

// self lives in the coroutine frame and keeps the object behind this alive. guard lives there too,
// so destroying the suspended routine still gives a report.
engine::Routine PostState::Run(std::shared_ptr<PostState> self) {
    PostGuard guard{self};
    request->send();
    while (!pollPost(*this)) {
        engine::EndOfFrame endOfFrame;
        co_await endOfFrame;
        // Unscaled time, so a paused or slowed game does not stretch the deadline. With 3.0 s and
        // frames of 0.5 s, the seventh check times out.
        timeout -= engine::Time::unscaledDeltaTime();
    }
}

}  // namespace

std::string BelunWWW::UrlForLog(const std::string& url, bool keepPort) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return "<no scheme>";
    const auto authStart = schemeEnd + 3;
    auto authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos) authEnd = url.size();
    std::string authority = url.substr(authStart, authEnd - authStart);
    // The last @ counts, so a user part that contains one is cut whole: u:p@h:8443 becomes h, or
    // h:8443 with keepPort.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    // Drop the port, keeping a bracketed IPv6 host whole.
    if (keepPort) {
    } else if (!authority.empty() && authority[0] == '[') {
        if (auto close = authority.find(']'); close != std::string::npos) authority = authority.substr(0, close + 1);
    } else if (auto colon = authority.find(':'); colon != std::string::npos) {
        authority = authority.substr(0, colon);
    }
    std::string path;
    // A query or fragment directly after the host leaves the path empty.
    if (authEnd < url.size() && url[authEnd] == '/') {
        const auto pathEnd = url.find_first_of("?#", authEnd);
        path = url.substr(authEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - authEnd);
    }
    return url.substr(0, schemeEnd) + "://" + authority + path;
}

engine::RoutineHandle BelunWWW::Post(const std::string& url, const Headers& headers, engine::Bytes postBytes,
                                     Success success, Faild faild, float timeout) {
    engine::Log::info("登录地址url:" + UrlForLog(url));
    const std::string scheme = schemeOf(url);
    const bool plain = engine::web::plainHttpAllowed();
    if (scheme != "https" && !(scheme == "http" && plain))
        throw engine::ArgumentError("Login URL must use https: " + UrlForLog(url, true) +
                                    " (for local development on loopback, start the client with --allow-plain-http)");
    const Settings& settings = BelunWWW::settings();
    engine::Component* host = settings.routineHost.get();
    // This refusal and the one above throw before a PostState exists, so neither handler is
    // called; BelunLogin turns the exception into its failure event.
    if (!host) throw engine::InvalidOperationError("No component runs the login request");

    auto state = std::make_shared<PostState>();
    state->request = engine::web::WebRequest::post(url, std::move(postBytes));
    for (const auto& [name, value] : headers) state->request->setRequestHeader(name, value);
    state->request->allowPlainRedirects(plain);
    state->request->setMaxBodyBytes(settings.maxReplyBytes);
    // The routine's own deadline decides; the transfer's bound only keeps it from lingering.
    const double ms = std::isfinite(timeout) && timeout > 0 ? std::ceil(timeout * 1000.0) + 1000.0 : 1000.0;
    // A timeout of 3.0 gives 4000 ms, one second past the routine's deadline; the bound never
    // exceeds 600000 ms.
    state->request->setTimeout(std::chrono::milliseconds(static_cast<long long>(std::min(ms, 600000.0))));
    state->success = std::move(success);
    state->faild = std::move(faild);
    state->timeout = timeout;
    auto routine = state->Run(state);
    return host->startRoutine(std::move(routine));
}

}  // namespace Morvek
