// Params: the host event hub's argument pack, handed whole to a listener operation whose one
// parameter is a Params.
#pragma once

#include "platform/runtime/value.h"

class Params {
public:
    // `length` empty slots; a negative length gives none.
    explicit Params(int length) : list(length > 0 ? static_cast<size_t>(length) : 0) {}

    engine::ValueList list;
};
