// The platform's error kinds: one hierarchy that every subsystem raises and catches.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Catching Error takes in each kind below; what() gives back the message unchanged.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The expansion ends without a semicolon, which the use supplies. Base must be a complete class by
// then, so a parent kind has to stand above its children in the list.
#define ENGINE_ERROR_KIND(Name, Base)                                \
    class Name : public Base {                                       \
    public:                                                          \
        explicit Name(const std::string& message) : Base(message) {} \
    }

ENGINE_ERROR_KIND(ArgumentError, Error);
ENGINE_ERROR_KIND(ArgumentNullError, ArgumentError);
ENGINE_ERROR_KIND(ArgumentOutOfRangeError, ArgumentError);
ENGINE_ERROR_KIND(InvalidOperationError, Error);
ENGINE_ERROR_KIND(ObjectDisposedError, InvalidOperationError);
ENGINE_ERROR_KIND(NotSupportedError, Error);
ENGINE_ERROR_KIND(IOError, Error);
// A handler for IOError also takes this one, so where both are caught in one place
// EndOfStreamError must come first.
ENGINE_ERROR_KIND(EndOfStreamError, IOError);
ENGINE_ERROR_KIND(TimeoutError, Error);
ENGINE_ERROR_KIND(IndexError, Error);
ENGINE_ERROR_KIND(InvalidCastError, Error);
ENGINE_ERROR_KIND(KeyNotFoundError, Error);
ENGINE_ERROR_KIND(FormatError, Error);
ENGINE_ERROR_KIND(UnauthorizedAccessError, Error);
ENGINE_ERROR_KIND(MethodAccessError, Error);
ENGINE_ERROR_KIND(AuthenticationError, Error);
ENGINE_ERROR_KIND(InvalidCredentialError, AuthenticationError);
ENGINE_ERROR_KIND(OverflowError, Error);

#undef ENGINE_ERROR_KIND

}  // namespace engine
