// Response header fields as the download client reads them: Content-Length, Content-Range and
// a Location resolved against the current URL. Input: header lines "Name: value".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/web/http_head.h"

// Cuts the input into header fields at line feeds and first colons, then aborts if a parser
// returns a result that breaks its own rules. Each value is tried both as a Content-Range and as a
// Location, whatever its name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::web::HeaderList headers;
    std::size_t at = 0;
    // An input ending in a line feed gives one last empty line, which has no colon and is dropped.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        auto colon = line.find(':');
        if (colon != std::string::npos) headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
        at = end + 1;
    }
    if (engine::web::contentLength(headers) < -1) std::abort();
    for (const auto& [name, value] : headers) {
        if (auto r = engine::web::parseContentRange(value)) {
            // A known range must satisfy first <= last < complete: 0-9/10 passes, 0-10/10 aborts.
            if (r->first >= 0 && (r->first > r->last || (r->complete >= 0 && r->last >= r->complete))) std::abort();
            if (r->first < 0 && r->complete < 0) std::abort();
        }
        if (auto url = engine::web::resolveLocation("https://patch.example/a/b?c", value)) {
            std::string scheme = engine::web::urlScheme(*url);
            if (scheme.empty() || url->find_first_of("\r\n") != std::string::npos) std::abort();
        }
    }
    return 0;
}
