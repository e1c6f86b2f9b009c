// Morvek::BelunReconnection: the gateway's reconnection, up to 100 attempts in a row.
#pragma once

#include "net/gateway/base_reconnected.h"

namespace Morvek {

class BelunReconnection final : public BaseReconnected {
public:
    int MaxReconnectingCount() const override { return 100; }
};

}  // namespace Morvek
