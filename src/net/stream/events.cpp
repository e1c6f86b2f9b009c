/*
 * Builds the shared event center on first call and keeps it.
 */
#include "net/stream/events.h"

namespace Morvek {

EventCenter& Events::center() {
    static EventCenter _eventCenter;
    return _eventCenter;
}

}  // namespace Morvek
