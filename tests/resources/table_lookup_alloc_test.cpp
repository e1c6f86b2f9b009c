// A lookup by id that hits builds no text and allocates nothing. Counts the allocations made on
// this thread through a replaced global operator new.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "resources/table_index.h"
#include "resources/table_schemas.h"
#include "support/table_files.h"

namespace {
thread_local long allocations = 0;
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The no-throw forms too (std::stable_sort's buffer): else their memory reaches the free above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(TableLookupAllocation, HitAllocatesNothingMissLogs) {
    engine::Log::Capture log;
    TableIndex index;
    cfg::Skill::tb tb;
    tb.add_skill()->set_id(3);
    tb.add_buff()->set_id(4);
    testsupport::loadTable(index, "skill", tb);
    ASSERT_NE(index.getTableItem<cfg::Skill::buff_item>(4), nullptr);  // first use sets up the type

    long before = allocations;
    bool hit = index.getTableItem<cfg::Skill::buff_item>(4) != nullptr;
    bool missingId = index.getTableItem<cfg::Skill::buff_item>(5) == nullptr;
    long used = allocations - before;
    EXPECT_TRUE(hit);
    EXPECT_TRUE(missingId);
    EXPECT_EQ(used, 0);

    before = allocations;
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(1), nullptr);
    EXPECT_GT(allocations - before, 0) << "a missing table builds its line";
}

}  // namespace
