// HttpHelper: one-shot HTTP requests for the scripts, on the root manager's object. A reply
// raises, through the event sink (start-up points it at Morvek::Events), "on_HttpMsgParse"
// (name, reply text, error) and then "HTTP_" + name (reply text, error). The error is "" on success; a failed request
// (transport error, HTTP status 400 or above, or the time-out) still raises both, one frame after the logged error
// line. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/runtime/value.h"
#include "platform/web/web_request.h"

class HttpHelper : public engine::Component {
public:
    // Every request ends after this time (with an error when it had no reply by then); the
    // current world's.
    static std::chrono::milliseconds& timeout();

    // Receives each raised event with its arguments; unset, replies go nowhere. Kept by the
    // current world.
    using EventSink = std::function<void(std::string_view evtName, engine::ValueList args)>;
    static void setEventSink(EventSink sink);

    // The one helper, stored when the component is created, never cleared.
    static inline engine::Ref<HttpHelper> ins;

    // Starts requestIE on this component and returns at once.
    void request(std::string url, std::string json, std::string method, std::optional<std::string> httpMode);
    // A POST of json's bytes when httpMode is "post" in any case; a GET otherwise (also for a
    // missing mode). Not started.
    engine::Routine requestIE(std::string url, std::string json, std::string method,
                              std::optional<std::string> httpMode);

protected:
    void awake() override { ins = this; }
};
