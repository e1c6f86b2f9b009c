// Morvek::HttpRequestException: a failed HTTP request with its status code, and the status texts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/errors.h"

namespace Morvek {

// Ties an HTTP status code to an exception that callers can throw and catch as an engine::Error.
// Built from a code alone, the exception takes its text from the status lookup; built with a
// message, it keeps that text as given and carries the code only in its field. The enumerators are
// the numbers used on the wire, so a received status converts with a static_cast, and a number
// without an enumerator, such as 429, still fits the 32-bit underlying type.
enum class HttpStatusCode : std::int32_t {
    Continue = 100,
    SwitchingProtocols = 101,
    OK = 200,
    Created = 201,
    Accepted = 202,
    NonAuthoritativeInformation = 203,
    NoContent = 204,
    ResetContent = 205,
    PartialContent = 206,
    Ambiguous = 300,
    Moved = 301,
    Found = 302,
    RedirectMethod = 303,
    NotModified = 304,
    UseProxy = 305,
    Unused = 306,
    RedirectKeepVerb = 307,
    BadRequest = 400,
    Unauthorized = 401,
    PaymentRequired = 402,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    NotAcceptable = 406,
    ProxyAuthenticationRequired = 407,
    RequestTimeout = 408,
    Conflict = 409,
    Gone = 410,
    LengthRequired = 411,
    PreconditionFailed = 412,
    RequestEntityTooLarge = 413,
    RequestUriTooLong = 414,
    UnsupportedMediaType = 415,
    RequestedRangeNotSatisfiable = 416,
    ExpectationFailed = 417,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
    HttpVersionNotSupported = 505,
};

// A handler for engine::Error catches this too, so one that needs StatusCode must come before the
// general handler.
class HttpRequestException final : public engine::Error {
public:
    explicit HttpRequestException(HttpStatusCode status)
        : engine::Error(GetHttpStatusCodeMsg(status)), StatusCode(status) {}
    HttpRequestException(HttpStatusCode status, const std::string& message)
        : engine::Error(message), StatusCode(status) {}
    // The inner error travels as the nested exception (std::nested_exception).
    HttpRequestException(HttpStatusCode status, const std::string& message, std::exception_ptr inner)
        : engine::Error(message), StatusCode(status), Inner(std::move(inner)) {}

    // Static because the code-only constructor calls it to build the base, before any object
    // exists to call it on.
    static std::string GetHttpStatusCodeMsg(HttpStatusCode status);

    HttpStatusCode StatusCode;
    // Null unless the three-argument constructor was given an error; test it before rethrowing.
    std::exception_ptr Inner;
};

}  // namespace Morvek
