// Morvek::BelunLogin<T>: the HTTP login launcher, a three-state machine (NotLogged, LoggingIn,
// LoggedIn) moved only by compare-and-set, so a late or repeated report has no effect.
// T is the reply record; it provides `static std::shared_ptr<T> FromJson(const nlohmann::json&)`.
// Main thread; the request's handlers hold the launcher weakly.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/gateway/belun_www.h"
#include "net/gateway/http_request_exception.h"
#include "platform/engine/log.h"
#include "platform/runtime/event.h"
#include "platform/runtime/value.h"

namespace Morvek {

// Holds one shared Core that carries the state, the token and the events. Login moves the state to
// LoggingIn and posts the request; OnReply or OnFaild then moves it on, and Logout takes it back
// from LoggedIn. Subscribe before calling Login, since a refused request raises OnLoginFaild
// before Login returns.
template <class T>
class BelunLogin {
public:
    static constexpr std::int32_t NotLogged = 0;
    static constexpr std::int32_t LoggingIn = 1;
    static constexpr std::int32_t LoggedIn = 2;

    engine::Event<const std::shared_ptr<T>&>& OnLoginSuccess() { return core_->onLoginSuccess; }
    engine::Event<std::exception_ptr>& OnLoginFaild() { return core_->onLoginFaild; }
    engine::Event<std::exception_ptr>& OnLogout() { return core_->onLogout; }

    float Timeout() const { return 3.0f; }
    bool IsLoggedIn() const { return core_->states.load() == LoggedIn; }
    std::int32_t States() const { return core_->states.load(); }
    // Null until a reply has been parsed or SetToken is called, and again after a logout or a
    // failed login. SetToken swaps the record without touching the state.
    std::shared_ptr<T> Token() const { return core_->token; }
    void SetToken(std::shared_ptr<T> token) { core_->token = std::move(token); }

    // host is the login service's whole URL; null texts and data travel as JSON null.
    void Login(const std::string& host, const std::optional<std::string>& user, const std::optional<std::string>& pass,
               const std::optional<std::string>& channel, const std::optional<engine::Bytes>& data) {
        const std::string shown = BelunWWW::UrlForLog(host);
        engine::Log::info("===>>>>>>Belun Login host11111:" + shown);
        std::int32_t expected = NotLogged;
        // A call made while logging in or logged in writes the log line above but stops here and
        // raises no event.
        if (!core_->states.compare_exchange_strong(expected, LoggingIn)) return;
        engine::Log::info("===>>>>>>Belun Login host2222:" + shown);
        try {
            BelunWWW::Headers headers{{"ContentType", "application/json"}, {"KeepAlive", "false"}};
            nlohmann::ordered_json body = nlohmann::ordered_json::object();
            body["User"] = user ? nlohmann::ordered_json(*user) : nlohmann::ordered_json(nullptr);
            body["Password"] = pass ? nlohmann::ordered_json(*pass) : nlohmann::ordered_json(nullptr);
            body["Channel"] = channel ? nlohmann::ordered_json(*channel) : nlohmann::ordered_json(nullptr);
            body["Data"] = data ? nlohmann::ordered_json(*data) : nlohmann::ordered_json(nullptr);
            // dump throws on text that is not valid UTF-8; that, like a URL refused by Post, ends
            // in the catch below.
            const std::string text = body.dump();
            engine::Log::info("===>>>>>>Belun Post Login host2222:" + shown);
            // The request may outlive the launcher. With a weak pointer a late reply finds no Core
            // and is dropped, while the locked pointer keeps Core alive as long as its handlers
            // run.
            std::weak_ptr<Core> weak = core_;
            BelunWWW::Post(
                host, headers, engine::Bytes(text.begin(), text.end()),
                [weak](const std::string& reply) {
                    if (auto core = weak.lock()) OnReply(*core, reply);
                },
                [weak](const HttpRequestException& error) {
                    if (auto core = weak.lock()) OnFaild(*core, error);
                },
                Timeout());
        } catch (const std::exception& e) {
            // expected still holds NotLogged from the first exchange, so it must be set again for
            // this one to match; afterwards the launcher accepts another Login.
            expected = LoggingIn;
            core_->states.compare_exchange_strong(expected, NotLogged);
            core_->onLoginFaild(
                std::make_exception_ptr(HttpRequestException(HttpStatusCode::InternalServerError, e.what())));
        }
    }

    bool Logout(std::exception_ptr ex) {
        std::int32_t expected = LoggedIn;
        // Also false while a request is pending, which Logout does not cancel. State and token are
        // cleared before the event, so a handler sees a logged-out launcher and may call Login.
        if (!core_->states.compare_exchange_strong(expected, NotLogged)) return false;
        core_->token.reset();
        core_->onLogout(ex);
        return true;
    }

private:
    struct Core {
        engine::Event<const std::shared_ptr<T>&> onLoginSuccess;
        engine::Event<std::exception_ptr> onLoginFaild;
        engine::Event<std::exception_ptr> onLogout;
        std::atomic<std::int32_t> states{NotLogged};
        std::shared_ptr<T> token;
    };

    static void OnReply(Core& core, const std::string& reply) {
        std::int32_t expected = LoggingIn;
        // The state moves before parsing, so a second report finds LoggingIn gone and stops here.
        if (!core.states.compare_exchange_strong(expected, LoggedIn)) return;
        try {
            core.token = T::FromJson(nlohmann::json::parse(reply));
            if (!core.token) {
                expected = LoggedIn;
                core.states.compare_exchange_strong(expected, NotLogged);
                core.onLoginFaild(std::make_exception_ptr(
                    HttpRequestException(HttpStatusCode::InternalServerError,
                                         "The token data has been retrieved but failed during parsing")));
                return;
            }
            // A copy, because a handler that calls Logout resets core.token while the event still
            // holds a reference to its argument.
            auto token = core.token;
            core.onLoginSuccess(token);
        } catch (const std::exception& e) {
            // Reached by a parse error and also by an exception that leaves onLoginSuccess, so
            // LoggedIn is undone in both cases.
            core.states.store(NotLogged);
            core.token.reset();
            core.onLoginFaild(
                std::make_exception_ptr(HttpRequestException(HttpStatusCode::InternalServerError, e.what())));
            // Travels through the success handler into pollPost, which has already set reported,
            // so finishPost gives no second report.
            throw;
        }
    }

    static void OnFaild(Core& core, const HttpRequestException& error) {
        std::int32_t expected = LoggingIn;
        if (!core.states.compare_exchange_strong(expected, NotLogged)) return;
        core.token.reset();
        core.onLoginFaild(std::make_exception_ptr(error));
    }

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace Morvek
