// Counts the program's allocations by replacing the global allocation functions. Include it in
// one source file of a benchmark executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::atomic<long> allocations{0};
}

// GCC cannot see that the replacements pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    bench_alloc::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
