/*
 * Runs a web request as a coroutine: it sends, waits for the reply or the time-out, then passes
 * the result to the event sink as two events, the general one first. The time-out and the sink are
 * services of the current world, so both belong to that world rather than to the component.
 */
#include "foundation/http_helper.h"

#include "foundation/tdebug.h"
#include "platform/engine/world.h"
#include "platform/runtime/text.h"

namespace {

struct EventSinkSlot {
    HttpHelper::EventSink sink;
};

struct Timeout {
    std::chrono::milliseconds value = engine::web::WebRequest::kDefaultTimeout;
};

// A missing mode counts as not POST, so the request becomes a GET and json is not sent.
bool isPost(const std::optional<std::string>& mode) { return mode && engine::text::equalsIgnoreCase(*mode, "post"); }

}  // namespace

std::chrono::milliseconds& HttpHelper::timeout() { return engine::World::current().services().get<Timeout>().value; }

void HttpHelper::setEventSink(EventSink sink) {
    engine::World::current().services().set(EventSinkSlot{std::move(sink)});
}

void HttpHelper::request(std::string url, std::string json, std::string method, std::optional<std::string> httpMode) {
    startRoutine(requestIE(std::move(url), std::move(json), std::move(method), std::move(httpMode)));
}

engine::Routine HttpHelper::requestIE(std::string url, std::string json, std::string method,
                                      std::optional<std::string> httpMode) {
    using engine::web::WebRequest;
    std::shared_ptr<WebRequest> req =
        isPost(httpMode) ? WebRequest::post(url, engine::web::Bytes(json.begin(), json.end())) : WebRequest::get(url);
    req->setTimeout(timeout());
    req->send();
    co_await req;
    const std::string error = req->error();
    if (!error.empty()) {
        TDebug::logError("{0} http error", error);
        co_await engine::NextFrame{};
    }
    const std::string text = req->text();
    // Looked up only after the wait, so a sink set while the request was under way receives this
    // reply.
    const EventSinkSlot* slot = engine::findService<EventSinkSlot>();
    if (!slot || !slot->sink) co_return;
    const EventSink sink = slot->sink;  // a handler may set another
    sink("on_HttpMsgParse", engine::ValueList{engine::Value(method), engine::Value(text), engine::Value(error)});
    // With method "Login" the second event is "HTTP_Login"; it has no name argument, since the
    // event name carries it.
    sink("HTTP_" + method, engine::ValueList{engine::Value(text), engine::Value(error)});
}
