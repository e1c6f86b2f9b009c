// Morvek::IvrelDebug: the connection logger next to the session manager. Its subscriptions come
// with the network system.
#pragma once

#include "platform/engine/component.h"

namespace Morvek {

class IvrelDebug : public engine::Component {};

}  // namespace Morvek
