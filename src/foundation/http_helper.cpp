#include "foundation/http_helper.h"

#include "foundation/tdebug.h"
#include "platform/runtime/text.h"

namespace {

bool isPost(const std::optional<std::string>& mode) {
    return mode && engine::text::equalsIgnoreCase(*mode, "post");
}

}  // namespace

HttpHelper::EventSink& HttpHelper::eventSink() {
    static EventSink sink;
    return sink;
}

void HttpHelper::setEventSink(EventSink sink) { eventSink() = std::move(sink); }

void HttpHelper::request(std::string url, std::string json, std::string method, std::optional<std::string> httpMode) {
    startRoutine(requestIE(std::move(url), std::move(json), std::move(method), std::move(httpMode)));
}

engine::Routine HttpHelper::requestIE(std::string url, std::string json, std::string method,
                                      std::optional<std::string> httpMode) {
    using engine::web::WebRequest;
    std::shared_ptr<WebRequest> req = isPost(httpMode)
                                          ? WebRequest::post(url, engine::web::Bytes(json.begin(), json.end()))
                                          : WebRequest::get(url);
    req->setTimeout(timeout);
    req->send();
    co_await req;
    const std::string error = req->error();
    if (!error.empty()) {
        TDebug::logError("{0} http error", error);
        co_await engine::NextFrame{};
    }
    const std::string text = req->text();
    const EventSink& sink = eventSink();
    if (!sink) co_return;
    sink("on_HttpMsgParse", engine::ValueList{engine::Value(method), engine::Value(text), engine::Value(error)});
    sink("HTTP_" + method, engine::ValueList{engine::Value(text), engine::Value(error)});
}
