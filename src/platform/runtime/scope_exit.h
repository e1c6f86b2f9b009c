// engine::ScopeExit: runs a callable when the scope ends, however it ends. The callable must not
// throw.
#pragma once

#include <utility>

namespace engine {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

}  // namespace engine
