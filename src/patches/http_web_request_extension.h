// Patches::HttpWebRequestExtension: sets a header by name on a blocking request, through its
// typed field when the client manages that header itself. Nothing calls it.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/web/blocking_request.h"

namespace Patches {

class HttpWebRequestExtension {
public:
    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    static const std::array<std::string_view, 14> RestrictedHeaders;
    // Header name -> the request field's name (the header name without "-").
    static const std::map<std::string, std::string, CaseInsensitiveLess>& HeaderProperties();

    // Date fields take an HTTP date, KeepAlive "true"/"false", ContentLength a number
    // (FormatError otherwise); other names go to the request's header list.
    static void SetRawHeader(engine::web::BlockingRequest& request, const std::string& name, const std::string& value);
};

}  // namespace Patches
