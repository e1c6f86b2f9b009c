/*
 * Turns a table file's name and bytes into an indexed table and enters it under each row type it
 * holds. The map's version number tells the remembered lookups when their raw pointers are out of
 * date.
 */
#include "resources/table_index.h"

#include <atomic>
#include <cctype>
#include <climits>

#include "platform/engine/log.h"
#include "resources/tables/clothes.pb.h"

void TableIndex::loadData(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (name.empty()) {
        engine::Log::error("name is null");
        return;
    }
    if (bytes.empty()) {
        engine::Log::error(" bytes is null tablename:" + std::string(name));
        return;
    }
    std::string typeName = std::string(name) + ".tb";
    std::string capitalName = typeName;
    // The capitalised name is tried first: "chess" finds "Chess.tb" at once, while "system" misses
    // as "System.tb" and is found as "system.tb".
    capitalName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalName[0])));
    const google::protobuf::Message* prototype = TableRegistry::find(capitalName);
    if (!prototype) prototype = TableRegistry::find(typeName);
    if (!prototype) return;

    std::shared_ptr<google::protobuf::Message> container(prototype->New());
    // The partial parse accepts absent required fields, so IsInitialized checks them separately;
    // the size test keeps the cast to int from overflowing.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) ||
        !container->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
        !container->IsInitialized()) {
        engine::Log::error("table file does not decode tablename:" + std::string(name));
        return;
    }
    auto table = TableData::make(name, std::move(container));
    // The entries share one table, which stays alive until the last of them is replaced or
    // cleared.
    for (TableData::RowType type : table->rowTypes()) {
        // Each row type belongs to one container: only a second load of a file replaces one.
        // The newer table wins so that a reload refreshes it.
        if (!tableDatas.assign(type, table))
            engine::Log::warning("table replaced tablename:" + std::string(name) +
                                 " type:" + std::string(TableRegistry::typeName(type)));
    }
}

std::uint64_t TableMap::nextVersion() {
    // Starts at 1 so that a fresh Found, with version 0, never matches a map.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The conversion to shared_ptr shares ownership of the decoded file, so the result may outlive the
// table.
std::shared_ptr<const cfg::clothes::clothes_item> TableIndex::GetClothes(std::uint32_t id) const {
    return getTableItem<cfg::clothes::clothes_item>(id);
}

void TableIndex::logMissing(TableData::RowType type) {
    engine::Log::error("can not find table:" + std::string(TableRegistry::typeName(type)));
}
