// Morvek::BelunWWW: the login POST, run as a routine stepped by the frame loop, with a time-out
// in unscaled seconds and exactly one report (success or failure) per request.
//
// The login body carries the password, so only https URLs are sent, and followed on redirects,
// unless the world's plain-http switch is on (local development on loopback). A reply longer than
// maxReplyBytes fails the request. Logs show only the scheme, host and path of a URL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/gateway/http_request_exception.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/runtime/value.h"
#include "platform/web/plain_http.h"

namespace Morvek {

class BelunWWW {
public:
    using Success = std::function<void(const std::string& reply)>;
    using Faild = std::function<void(const HttpRequestException& error)>;
    // Sent in this order, names as given.
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // What the requests take from the current world.
    struct Settings {
        // The component whose frame loop steps the request routines (the session manager's).
        engine::Ref<engine::Component> routineHost;
        // The cap of a reply body.
        std::uint64_t maxReplyBytes = 1u << 20;
    };
    static Settings& settings() { return engine::World::current().services().get<Settings>(); }

    // ArgumentError for a URL that is not https (http with the plain-http switch on), and
    // InvalidOperationError without a routine host; nothing is sent then.
    static engine::RoutineHandle Post(const std::string& url, const Headers& headers, engine::Bytes postBytes,
                                      Success success, Faild faild, float timeout);

    // "scheme://host/path" of a URL: no user, port (unless keepPort), query or fragment.
    static std::string UrlForLog(const std::string& url, bool keepPort = false);
};

}  // namespace Morvek
