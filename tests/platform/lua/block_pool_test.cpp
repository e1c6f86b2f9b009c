// The Lua state's block pool: contents survive every move, freed blocks serve again, and blocks
// that malloc owns are told apart from the pool's.
#include "platform/lua/block_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lua/vm.h"

namespace {

void fill(void* p, std::size_t n, unsigned char seed) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed + i);
}

bool holds(const void* p, std::size_t n, unsigned char seed) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(seed + i)) return false;
    return true;
}

TEST(BlockPool, ResizingKeepsTheContentsAcrossClassesAndMalloc) {
    lua::BlockPool pool;
    struct Step {
        std::size_t to;
        bool pooled;
    };
    // Within a class, up a class, out to malloc, back under the limit, and shrinking in place.
    const Step steps[] = {{20, true},    {32, true},   {33, true},   {512, true}, {513, false},
                          {4000, false}, {100, false}, {600, false}, {1, false}};
    void* p = pool.resize(nullptr, 0, 10);
    ASSERT_TRUE(p);
    ASSERT_TRUE(pool.owns(p));
    fill(p, 10, 7);
    std::size_t size = 10, kept = 10;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        void* q = pool.resize(p, size, s.to);
        ASSERT_TRUE(q);
        kept = std::min(kept, s.to);
        EXPECT_EQ(pool.owns(q), s.pooled);
        EXPECT_TRUE(holds(q, kept, 7));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 16, 0u);
        p = q;
        size = s.to;
    }
    pool.release(p, size);

    // A pooled block that shrinks stays where it is.
    void* small = pool.resize(nullptr, 0, 300);
    EXPECT_EQ(pool.resize(small, 300, 40), small);
    pool.release(small, 40);
}

TEST(BlockPool, FreedBlocksServeTheirClassAgainAndChunksGrow) {
    lua::BlockPool pool;
    void* a = pool.resize(nullptr, 0, 48);
    pool.release(a, 48);
    EXPECT_EQ(pool.resize(nullptr, 0, 40), a);  // 33..48 share a class
    pool.release(a, 40);
    // A block last known smaller than it is serves the smaller class.
    void* b = pool.resize(nullptr, 0, 200);
    void* shrunk = pool.resize(b, 200, 16);
    ASSERT_EQ(shrunk, b);
    pool.release(b, 16);
    EXPECT_EQ(pool.resize(nullptr, 0, 8), b);

    // Far past the first chunk: every block stays the pool's, distinct and intact.
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i) {
        void* p = pool.resize(nullptr, 0, 16 + static_cast<std::size_t>(i % 31) * 16);
        ASSERT_TRUE(p);
        ASSERT_TRUE(pool.owns(p));
        std::memcpy(p, &i, sizeof i);
        blocks.push_back(p);
    }
    EXPECT_GT(pool.chunkBytes(), std::size_t{64} << 10);
    for (int i = 0; i < 20000; ++i) {
        int v = 0;
        std::memcpy(&v, blocks[static_cast<std::size_t>(i)], sizeof v);
        ASSERT_EQ(v, i);
    }
    int local = 0;
    EXPECT_FALSE(pool.owns(&local));
    for (std::size_t i = 0; i < blocks.size(); ++i) pool.release(blocks[i], 16 + (i % 31) * 16);
}

// A script churning through small and large values, some kept and some freed on the way, reads
// back what it kept; closing the state frees into the pool it outlives.
TEST(BlockPool, ScriptValuesSurviveChurn) {
    lua::Vm vm;
    vm.doString(R"(
        local keep = {}
        for i = 1, 20000 do
            local t = {i, tostring(i), string.rep('x', i % 700)}
            if i % 3 == 0 then keep[#keep + 1] = t end
            if i % 1000 == 0 then collectgarbage('step') end
        end
        for n, t in ipairs(keep) do
            local i = n * 3
            assert(t[1] == i and t[2] == tostring(i) and #t[3] == i % 700, n)
        end
    )");
    vm.close();
}

}  // namespace
