/*
 * Performs one HTTP transfer with libcurl on a thread of its own. The owner sets options, and
 * send() starts run() there; while curl_easy_perform blocks, curl calls onHeader, onBody and
 * onProgress on that same thread, and these fill result_ and the progress counters. The options
 * need no lock, because requireUnsent() refuses changes once the worker may be reading them.
 * result_ is handed over by the store to done_ at the end of run(), and until then the accessors
 * return empty constants. Only atomics are shared while the transfer runs.
 */
#include "platform/web/web_request.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/web/http_head.h"
#include "platform/web/trusted_ca.h"

namespace engine::web {

namespace {

constexpr long kMaxRedirects = 32;

// curl_global_init must not race with itself, so it runs once per process, and send() calls it
// before the worker starts using curl.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A total of 0 means the size is not known yet and gives 0. Otherwise 50 of 200 gives 0.25, and
// the clamp holds the result at 1 if more arrives than was announced.
float fraction(long long now, long long total) {
    if (total <= 0) return 0.f;
    return std::clamp(static_cast<float>(static_cast<double>(now) / static_cast<double>(total)), 0.f, 1.f);
}

const std::string kAborted = "Request aborted";

}  // namespace

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    return std::make_shared<WebRequest>(Method::Get, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, Bytes body) {
    return std::make_shared<WebRequest>(Method::Post, std::move(url), std::move(body));
}

WebRequest::WebRequest(Method method, std::string url, Bytes body)
    : method_(method), url_(std::move(url)), requestBody_(std::move(body)) {}

WebRequest::~WebRequest() {
    // Set before the join, so that the wait ends at curl's next callback and not at the time-out.
    // Destroying a thread that is still joinable would terminate the process.
    abort_.store(true);
    if (worker_.joinable()) worker_.join();
}

void WebRequest::requireUnsent() const {
    if (sent_) throw InvalidOperationError("WebRequest has already been sent");
}

void WebRequest::allowPlainRedirects(bool allow) {
    requireUnsent();
    plainRedirects_ = allow;
}

void WebRequest::setMaxBodyBytes(std::uint64_t max) {
    requireUnsent();
    maxBody_ = max;
}

void WebRequest::setTrustedCaFile(std::string path) {
    requireUnsent();
    caFile_ = std::move(path);
}

void WebRequest::setRequestHeader(std::string name, std::string value) {
    requireUnsent();
    checkRequestHeader(name, value);
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::setTimeout(std::chrono::milliseconds timeout) {
    requireUnsent();
    if (timeout.count() <= 0) throw ArgumentOutOfRangeError("timeout must be positive");
    timeout_ = timeout;
}

void WebRequest::send() {
    requireUnsent();
    sent_ = true;
    globalInit();
    worker_ = std::thread([this] { run(); });
}

void WebRequest::abort() { abort_.store(true); }

namespace {
// The accessors return references, so the empty results need objects that outlive the call.
const std::string kEmpty;
const HeaderList kNoHeaders;
const Bytes kNoBytes;
}  // namespace

const std::string& WebRequest::error() const { return isDone() ? result_.error : kEmpty; }
long WebRequest::responseCode() const { return isDone() ? result_.code : 0; }
const HeaderList& WebRequest::responseHeaders() const { return isDone() ? result_.headers : kNoHeaders; }
const Bytes& WebRequest::body() const { return isDone() ? result_.body : kNoBytes; }

std::string WebRequest::text() const {
    const Bytes& b = body();
    return std::string(b.begin(), b.end());
}

std::optional<std::string> WebRequest::responseHeader(std::string_view name) const {
    return findHeader(responseHeaders(), name);
}

float WebRequest::uploadProgress() const { return upProgress_.load(std::memory_order_relaxed); }
float WebRequest::downloadProgress() const { return downProgress_.load(std::memory_order_relaxed); }

int WebRequest::onProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow) {
    auto* r = static_cast<WebRequest*>(self);
    r->downProgress_.store(fraction(dlNow, dlTotal), std::memory_order_relaxed);
    r->upProgress_.store(fraction(ulNow, ulTotal), std::memory_order_relaxed);
    // A non-zero result makes curl_easy_perform stop; this is how abort() ends a transfer even
    // while no data arrives.
    return r->abort_.load() ? 1 : 0;
}

std::size_t WebRequest::onBody(char* data, std::size_t size, std::size_t n, void* self) noexcept {
    auto* r = static_cast<WebRequest*>(self);
    std::size_t len = size * n;
    // Accepting fewer bytes than were offered makes curl fail the transfer, so each return of 0
    // below ends it.
    if (r->abort_.load()) return 0;
    // Tested before the insert, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more are taken and 11 are refused.
    if (r->maxBody_ && r->result_.body.size() + len > r->maxBody_) {
        r->bodyTooLong_ = true;
        return 0;
    }
    // An exception must not unwind through curl's C frames, so its text is kept for run() to
    // report.
    try {
        r->result_.body.insert(r->result_.body.end(), data, data + len);
    } catch (const std::exception& e) {
        r->callbackError_ = e.what();
        return 0;
    }
    r->downloaded_.fetch_add(len, std::memory_order_relaxed);
    return len;
}

std::size_t WebRequest::onHeader(char* data, std::size_t size, std::size_t n, void* self) noexcept {
    auto* r = static_cast<WebRequest*>(self);
    try {
        return r->header(std::string_view(data, size * n));
    } catch (const std::exception& e) {
        r->callbackError_ = e.what();
        return 0;
    }
}

std::size_t WebRequest::header(std::string_view line) {
    const std::size_t len = line.size();
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or a 100 Continue): forget the previous headers.
        statusLine_ = std::string(trimHeaderText(line));
        result_.headers.clear();
        return len;
    }
    // A line without a colon, such as the blank one that closes the headers, adds no field but
    // still counts as consumed; a shorter count would fail the transfer.
    if (auto field = headerField(line)) result_.headers.push_back(std::move(*field));
    return len;
}

void WebRequest::run() {
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    CURL* curl = handle.get();
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(nullptr, curl_slist_free_all);
    // curl_slist_append returns the head of the list, or null on failure with the old list intact.
    // The old pointer is released first because the head is usually the same one, and reset()
    // would otherwise free the list just extended.
    auto append = [&](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(headerList.get(), line.c_str())) {
            headerList.release();
            headerList.reset(grown);
        }
    };
    std::string error;
    if (!curl) {
        error = "curl_easy_init failed";
    } else if (abort_.load()) {
        error = kAborted;
    } else {
        char errbuf[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        // Keeps curl from using signals for time-outs, which are unsuitable on a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        const bool secure =
            url_.size() >= 8 && engine::text::equalsIgnoreCase(std::string_view(url_).substr(0, 8), "https://");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure && !plainRedirects_ ? "https" : "http,https");
        // Lets curl refuse a reply by its announced length; onBody enforces the cap when no length
        // is given.
        if (maxBody_) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
        const std::string caFile = caFile_.empty() ? processCaFile() : caFile_;
        if (!caFile.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
            // Clears curl's default certificate directory, so that only the chosen file supplies
            // trusted CAs.
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(
            curl, CURLOPT_XFERINFOFUNCTION,
            +[](void* p, curl_off_t a, curl_off_t b, curl_off_t c, curl_off_t d) { return onProgress(p, a, b, c, d); });
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebRequest::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WebRequest::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        if (method_ == Method::Post) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // Never a null pointer here: libcurl would then read the body from stdin.
            static const char kNoBody[] = "";
            const void* body = requestBody_.empty() ? static_cast<const void*>(kNoBody) : requestBody_.data();
            // curl does not copy this buffer; requestBody_ is const and outlives the transfer. The
            // explicit size below lets the body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
            // No "Expect: 100-continue" round trip unless asked for.
            append("Expect:");
        }
        for (const auto& [k, v] : requestHeaders_) {
            // In curl's header syntax "X-Flag;" sends the header with an empty value, while
            // "X-Flag:" would remove it.
            std::string line = v.empty() ? k + ";" : k + ": " + v;
            append(line);
        }
        if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());

        CURLcode rc = curl_easy_perform(curl);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        result_.code = code;
        // The order matters: an abort, a caught exception and an exceeded cap all reach curl as a
        // callback that failed, so the specific causes are tested before curl's general error
        // text.
        if (abort_.load()) {
            error = kAborted;
        } else if (!callbackError_.empty()) {
            error = callbackError_;
        } else if (bodyTooLong_.load() || rc == CURLE_FILESIZE_EXCEEDED) {
            error = "Response body exceeds " + std::to_string(maxBody_) + " bytes";
            result_.body.clear();
            result_.body.shrink_to_fit();
        } else if (rc != CURLE_OK) {
            error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
        } else if (code >= 400) {
            // Takes the reason after the second space: "HTTP/1.1 404 Not Found" becomes "404 Not
            // Found", then "Not Found". A status line without a reason, such as "HTTP/2 404",
            // leaves it empty.
            std::string_view status(statusLine_);
            auto sp = status.find(' ');
            auto reason = sp == std::string_view::npos ? std::string_view{} : trimHeaderText(status.substr(sp + 1));
            auto sp2 = reason.find(' ');
            reason = sp2 == std::string_view::npos ? std::string_view{} : reason.substr(sp2 + 1);
            error = "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + std::string(reason));
        } else {
            // With an unknown size the callbacks only ever stored 0, so success sets both
            // fractions itself.
            upProgress_.store(1.f, std::memory_order_relaxed);
            downProgress_.store(1.f, std::memory_order_relaxed);
        }
    }
    headerList.reset();
    handle.reset();
    result_.error = std::move(error);
    // Must stay last: the release store pairs with the acquire load in isDone(), and from then on
    // the owner reads result_ without a lock.
    done_.store(true, std::memory_order_release);
}

}  // namespace engine::web
