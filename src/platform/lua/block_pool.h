// The memory of one Lua state: blocks up to 512 bytes come from free lists of 16-byte size
// classes carved out of large chunks, bigger ones from malloc. Most of what Lua allocates is
// small (strings, tables, closures, upvalues), and start-up alone makes tens of thousands of them:
// malloc's bookkeeping per block was a large share of it, and its blocks spread over more pages.
// Freed small blocks stay in their list for the state's next ones; the chunks go with the pool.
// Not thread-safe: one state, one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace lua {

class BlockPool {
public:
    static constexpr std::size_t kLargest = 512;  // bigger blocks go to malloc

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // realloc with Lua's knowledge of the block: size is what the caller asked for last (ignored
    // for a null p), n > 0. Null when out of memory, p then unchanged; shrinking never fails.
    void* resize(void* p, std::size_t size, std::size_t n) noexcept;
    void release(void* p, std::size_t size) noexcept;

    bool owns(const void* p) const noexcept;
    std::size_t chunkBytes() const noexcept { return chunkBytes_; }

private:
    static constexpr std::size_t kStep = 16;  // malloc's alignment
    static std::size_t classOf(std::size_t n) noexcept { return n <= kStep ? 0 : (n - 1) / kStep; }

    void* take(std::size_t n) noexcept;
    void give(void* p, std::size_t size) noexcept;
    bool addChunk() noexcept;

    struct Free {
        Free* next;
    };
    std::array<Free*, kLargest / kStep> free_{};
    char* next_ = nullptr;  // the unused rest of the newest chunk
    char* end_ = nullptr;
    struct Chunk {
        char* begin;
        char* end;
    };
    std::vector<Chunk> chunks_;  // by address
    std::size_t chunkBytes_ = 0;
};

}  // namespace lua
