// The one switch for plain http, read by every web client that refuses it by default (the
// gateway login, the patch downloader). Off unless the client's --allow-plain-http sets it,
// for local development on loopback.
#pragma once

#include <atomic>

namespace engine::web {

inline std::atomic<bool> AllowPlainHttp{false};

}  // namespace engine::web
