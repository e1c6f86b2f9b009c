// The one switch for plain http, read by every web client that refuses it by default (the
// gateway login, the patch downloader). A service of the current world, off unless the client's
// --allow-plain-http sets it, for local development on loopback. Main thread only: a download
// takes it when it is made.
#pragma once

#include "platform/engine/world.h"

namespace engine::web {

struct PlainHttp {
    bool allowed = false;
};

// False without a world.
inline bool plainHttpAllowed() {
    const PlainHttp* p = findService<PlainHttp>();
    return p && p->allowed;
}

inline void allowPlainHttp(bool allowed) { World::current().services().set(PlainHttp{allowed}); }

}  // namespace engine::web
