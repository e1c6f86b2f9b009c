#include "patches/http_web_request_extension.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"

namespace Patches {

namespace {

using engine::text::asciiLower;

std::chrono::system_clock::time_point parseDate(const std::string& v) {
    for (const char* fmt : {"%a, %d %b %Y %H:%M:%S GMT", "%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S"}) {
        std::tm tm{};
        std::istringstream in(v);
        in.imbue(std::locale::classic());
        in >> std::get_time(&tm, fmt);
        if (!in.fail()) return std::chrono::system_clock::from_time_t(timegm(&tm));
    }
    throw engine::FormatError("String '" + v + "' was not recognized as a valid DateTime.");
}

}  // namespace

bool HttpWebRequestExtension::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return asciiLower(a) < asciiLower(b);
}

const std::array<std::string_view, 14> HttpWebRequestExtension::RestrictedHeaders = {
    "Accept", "Connection", "Content-Length",    "Content-Type", "Date",
    "Expect", "Host",       "If-Modified-Since", "Keep-Alive",   "Proxy-Connection",
    "Range",  "Referer",    "Transfer-Encoding", "User-Agent"};

const std::map<std::string, std::string, HttpWebRequestExtension::CaseInsensitiveLess>&
HttpWebRequestExtension::HeaderProperties() {
    static const auto map = [] {
        std::map<std::string, std::string, CaseInsensitiveLess> m;
        for (auto h : RestrictedHeaders) {
            std::string prop(h);
            prop.erase(std::remove(prop.begin(), prop.end(), '-'), prop.end());
            m.emplace(std::string(h), prop);
        }
        return m;
    }();
    return map;
}

void HttpWebRequestExtension::SetRawHeader(engine::web::BlockingRequest& request, const std::string& name,
                                           const std::string& value) {
    auto it = HeaderProperties().find(name);
    if (it == HeaderProperties().end()) {
        request.setHeader(name, value);
        return;
    }
    auto& f = request.fields();
    const std::string& prop = it->second;
    if (prop == "Date") {
        f.date = parseDate(value);
    } else if (prop == "IfModifiedSince") {
        f.ifModifiedSince = parseDate(value);
    } else if (prop == "KeepAlive") {
        std::string v = asciiLower(value);
        if (v != "true" && v != "false")
            throw engine::FormatError("String '" + value + "' was not recognized as a valid Boolean.");
        f.keepAlive = v == "true";
    } else if (prop == "ContentLength") {
        std::int64_t n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || p != value.data() + value.size())
            throw engine::FormatError("Input string '" + value + "' was not in a correct format.");
        f.contentLength = n;
    } else {
        std::string* text = prop == "Accept"             ? &f.accept
                            : prop == "Connection"       ? &f.connection
                            : prop == "ContentType"      ? &f.contentType
                            : prop == "Expect"           ? &f.expect
                            : prop == "Host"             ? &f.host
                            : prop == "ProxyConnection"  ? &f.proxyConnection
                            : prop == "Range"            ? &f.range
                            : prop == "Referer"          ? &f.referer
                            : prop == "TransferEncoding" ? &f.transferEncoding
                                                         : &f.userAgent;
        if (value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos)
            throw engine::ArgumentError("invalid header value");
        *text = value;
    }
}

}  // namespace Patches
