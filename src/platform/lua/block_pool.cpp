/*
 * Serves a small block from the free list of its size class, or by advancing next_ through the
 * newest chunk when that list is empty. A block's origin is not recorded: resize and release ask
 * owns, which searches the chunks by address, so that list must stay sorted. A freed block keeps
 * its list's link in its own first bytes.
 */
#include "platform/lua/block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace lua {

namespace {

constexpr std::size_t kFirstChunk = std::size_t{64} << 10;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

}  // namespace

BlockPool::~BlockPool() {
    for (const Chunk& c : chunks_) std::free(c.begin);
}

bool BlockPool::owns(const void* p) const noexcept {
    const char* q = static_cast<const char*>(p);
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), q,
                               [](const char* a, const Chunk& c) { return std::less<const char*>()(a, c.begin); });
    if (it == chunks_.begin()) return false;
    --it;
    return !std::less<const char*>()(q, it->begin) && std::less<const char*>()(q, it->end);
}

bool BlockPool::addChunk() noexcept {
    const std::size_t bytes = chunkBytes_ == 0 ? kFirstChunk : std::min(chunkBytes_ * 2, kLargestChunk);
    try {
        // Room for the entry is made before malloc, so the insert below cannot reallocate and
        // throw out of a noexcept function.
        chunks_.reserve(chunks_.size() + 1);
    } catch (...) {
        return false;
    }
    char* begin = static_cast<char*>(std::malloc(bytes));
    if (!begin) return false;
    // The rest of the old chunk is smaller than the largest block: it goes to the free lists.
    while (end_ - next_ >= static_cast<std::ptrdiff_t>(kStep)) {
        // With 48 bytes left, part is 48 and the block joins class 2. This must happen before
        // next_ moves on to the new chunk.
        const std::size_t part =
            std::min<std::size_t>(static_cast<std::size_t>(end_ - next_) / kStep * kStep, kLargest);
        give(next_, part);
        next_ += part;
    }
    Chunk c{begin, begin + bytes};
    chunks_.insert(
        std::upper_bound(chunks_.begin(), chunks_.end(), c,
                         [](const Chunk& a, const Chunk& b) { return std::less<char*>()(a.begin, b.begin); }),
        c);
    next_ = begin;
    end_ = begin + bytes;
    chunkBytes_ = bytes;
    return true;
}

void* BlockPool::take(std::size_t n) noexcept {
    const std::size_t c = classOf(n);
    if (Free* f = free_[c]) {
        free_[c] = f->next;
        return f;
    }
    const std::size_t bytes = (c + 1) * kStep;
    if (end_ - next_ < static_cast<std::ptrdiff_t>(bytes) && !addChunk()) return nullptr;
    void* p = next_;
    next_ += bytes;
    return p;
}

// size may be less than the block holds (a block that shrank in place): its list is then that of
// a smaller class, which it still serves.
void BlockPool::give(void* p, std::size_t size) noexcept {
    Free* f = static_cast<Free*>(p);
    const std::size_t c = classOf(size);
    f->next = free_[c];
    free_[c] = f;
}

void* BlockPool::resize(void* p, std::size_t size, std::size_t n) noexcept {
    if (!p) return n <= kLargest ? take(n) : std::malloc(n);
    // The address decides, not the size: a malloc block that shrank below kLargest still goes
    // through realloc.
    if (!owns(p)) return std::realloc(p, n);
    // A size of 20 is class 1, which holds 32 bytes: n = 30 stays in place, n = 33 moves. Past
    // this line n exceeds size, so the copy fits.
    if (n <= (classOf(size) + 1) * kStep) return p;  // shrinking, or growing within its class
    void* q = n <= kLargest ? take(n) : std::malloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, size);
    give(p, size);
    return q;
}

void BlockPool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (owns(p)) give(p, size);
    else std::free(p);
}

}  // namespace lua
