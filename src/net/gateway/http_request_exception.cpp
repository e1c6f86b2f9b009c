/*
 * Maps an HTTP status to a fixed English sentence, with a numbered fallback for values that have
 * no case. The lookup keeps no state and depends on nothing but its argument. BelunWWW and
 * BelunLogin build HttpRequestException either from a status alone or from a status with their own
 * text.
 */
#include "net/gateway/http_request_exception.h"

namespace Morvek {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added one; until it gets a case, it takes the return at the end. Case labels must differ
// in value, so a second enumerator with the same number cannot have its own case.
std::string HttpRequestException::GetHttpStatusCodeMsg(HttpStatusCode status) {
    switch (status) {
        case HttpStatusCode::Continue: return "Continue indicates that the client can continue with its request.";
        case HttpStatusCode::SwitchingProtocols:
            return "SwitchingProtocols indicates that the protocol version or protocol is being changed.";
        // Success statuses get a sentence just as errors do, so a non-empty text is no sign of
        // failure.
        case HttpStatusCode::OK:
            return "OK indicates that the request succeeded and that the requested information is in the response.";
        case HttpStatusCode::Created:
            return "Created indicates that the request resulted in a new resource created before the response was "
                   "sent.";
        case HttpStatusCode::Accepted:
            return "Accepted indicates that the request has been accepted for further processing.";
        case HttpStatusCode::NonAuthoritativeInformation:
            return "NonAuthoritativeInformation indicates that the returned metainformation is from a cached copy "
                   "instead of the origin server.";
        // A login answered with an empty body would still fail: the JSON parser throws on empty
        // text, and BelunLogin::OnReply reports that.
        case HttpStatusCode::NoContent:
            return "NoContent indicates that the request has been successfully processed and that the response is "
                   "intentionally blank.";
        case HttpStatusCode::ResetContent:
            return "ResetContent indicates that the client should reset (not reload) the current resource.";
        case HttpStatusCode::PartialContent:
            return "PartialContent indicates that the response is a partial response as requested by a GET request "
                   "that includes a byte range.";
        case HttpStatusCode::Ambiguous:
            return "Ambiguous indicates that the requested information has multiple representations.";
        // Moved is the permanent redirect and Found the temporary one. Their sentences are nearly
        // alike, so the leading name is what tells them apart in a log.
        case HttpStatusCode::Moved:
            return "Moved indicates that the requested information has been moved to the URI specified in the Location "
                   "header.";
        case HttpStatusCode::Found:
            return "Found indicates that the requested information is located at the URI specified in the Location "
                   "header.";
        case HttpStatusCode::RedirectMethod:
            return "RedirectMethod automatically redirects the client to the URI specified in the Location header as "
                   "the result of a POST.";
        case HttpStatusCode::NotModified: return "NotModified indicates that the client's cached copy is up to date.";
        case HttpStatusCode::UseProxy:
            return "UseProxy indicates that the request should use the proxy server at the URI specified in the "
                   "Location header.";
        case HttpStatusCode::Unused:
            return "Unused is a proposed extension to the HTTP/1.1 specification that is not fully specified.";
        // Unlike RedirectMethod, which switches the follow-up to GET, this redirect repeats the
        // request with its method and body; for a login POST that body holds the password.
        case HttpStatusCode::RedirectKeepVerb:
            return "RedirectKeepVerb indicates that the request information is located at the URI specified in the "
                   "Location header.";
        case HttpStatusCode::BadRequest:
            return "BadRequest indicates that the request could not be understood by the server.";
        case HttpStatusCode::Unauthorized:
            return "Unauthorized indicates that the requested resource requires authentication.";
        case HttpStatusCode::PaymentRequired: return "PaymentRequired is reserved for future use.";
        // Differs from Unauthorized in that sending credentials is not expected to help;
        // ProxyAuthenticationRequired asks for credentials too, but for the proxy and not the
        // server.
        case HttpStatusCode::Forbidden: return "Forbidden indicates that the server refuses to fulfill the request.";
        case HttpStatusCode::NotFound:
            return "NotFound indicates that the requested resource does not exist on the server.";
        case HttpStatusCode::MethodNotAllowed:
            return "MethodNotAllowed indicates that the request method (POST or GET) is not allowed on the requested "
                   "resource.";
        case HttpStatusCode::NotAcceptable:
            return "NotAcceptable indicates that the client has indicated with Accept headers that it will not accept "
                   "any of the available representations of the resource.";
        case HttpStatusCode::ProxyAuthenticationRequired:
            return "ProxyAuthenticationRequired indicates that the requested proxy requires authentication.";
        // pollPost uses this status when the client's own deadline runs out, so in the login path
        // it does not show that a server answered at all.
        case HttpStatusCode::RequestTimeout:
            return "RequestTimeout indicates that the client did not send a request within the time the server was "
                   "expecting the request.";
        case HttpStatusCode::Conflict:
            return "Conflict indicates that the request could not be carried out because of a conflict on the server.";
        case HttpStatusCode::Gone: return "Gone indicates that the requested resource is no longer available.";
        case HttpStatusCode::LengthRequired:
            return "LengthRequired indicates that the required Content-length header is missing.";
        case HttpStatusCode::PreconditionFailed:
            return "PreconditionFailed indicates that a condition set for this request failed, and the request cannot "
                   "be carried out.";
        // Concerns the body that was sent. A reply that exceeds maxReplyBytes is a failed transfer
        // instead, which pollPost reports as InternalServerError with the request's error text.
        case HttpStatusCode::RequestEntityTooLarge:
            return "RequestEntityTooLarge indicates that the request is too large for the server to process.";
        case HttpStatusCode::RequestUriTooLong: return "RequestUriTooLong indicates that the URI is too long.";
        case HttpStatusCode::UnsupportedMediaType:
            return "UnsupportedMediaType indicates that the request is an unsupported type.";
        case HttpStatusCode::RequestedRangeNotSatisfiable:
            return "RequestedRangeNotSatisfiable indicates that the range of data requested from the resource cannot "
                   "be returned.";
        case HttpStatusCode::ExpectationFailed:
            return "ExpectationFailed indicates that an expectation given in an Expect header could not be met by the "
                   "server.";
        // Also the general status for failures on the client: transfer errors, a routine stopped
        // early, an unreadable reply or a refused URL. Those carry their own message, so read the
        // message before blaming the server.
        case HttpStatusCode::InternalServerError:
            return "InternalServerError indicates that a generic error has occurred on the server.";
        case HttpStatusCode::NotImplemented:
            return "NotImplemented indicates that the server does not support the requested function.";
        // The intermediary did get an answer here, but a bad one; with GatewayTimeout it got none
        // in time.
        case HttpStatusCode::BadGateway:
            return "BadGateway indicates that an intermediate proxy server received a bad response from another proxy "
                   "or the origin server.";
        case HttpStatusCode::ServiceUnavailable:
            return "ServiceUnavailable indicates that the server is temporarily unavailable, usually due to high load "
                   "or maintenance.";
        case HttpStatusCode::GatewayTimeout:
            return "GatewayTimeout indicates that an intermediate proxy server timed out while waiting for a response "
                   "from another proxy or the origin server.";
        case HttpStatusCode::HttpVersionNotSupported:
            return "HttpVersionNotSupported indicates that the requested HTTP version is not supported by the server.";
    }
    // Any value without a case ends here, including real statuses that are not listed: 429 gives
    // "Unknow http status code [429]". The cast hands to_string a plain number, so the code stays
    // readable in the text.
    return "Unknow http status code [" + std::to_string(static_cast<std::int32_t>(status)) + "]";
}

}  // namespace Morvek
