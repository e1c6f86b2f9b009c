// TableIndex: the decoded configuration tables by row type, and their lookups. This is the half
// of TableResource that needs no archive: it is fed a table file's name and bytes.
// Main thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "resources/table_data.h"
#include "resources/table_map.h"
#include "resources/table_registry.h"

namespace cfg::clothes {
class clothes_item;
}

class TableIndex {
public:
    // Every decoded file, entered once under each row type that it holds.
    TableMap tableDatas;

    // Decodes one table file ("chess" or "Chess" for Chess.tb) and registers it. Files that name
    // no container are ignored silently; the rest of the failures write one error line.
    void loadData(std::string_view name, std::span<const std::uint8_t> bytes);

    template <class T>
    std::shared_ptr<const TableData> getTableByTableItem() const {
        auto it = tableDatas.find(rowType<T>());
        return it == tableDatas.end() ? nullptr : it->second;
    }

    // No text is built and no name is looked up unless the row type has no table. The row is
    // borrowed: see TableRow for how long it may be used and how to keep it.
    template <class T>
    TableRow<T> getTableItem(std::uint32_t id) const {
        const Found& f = found<T>();
        if (f.version != tableDatas.version()) [[unlikely]]
            if (!findTable<T>()) return nullptr;
        // One path builds the row, so that a row read and dropped at once costs no count.
        return f.table->template getItem<T>(f.rows, id);
    }

    template <class T, std::predicate<const T&> Condition>
    TableRow<T> getTableItem(Condition&& condition) const {
        const TableData* td = find(rowType<T>());
        return td ? td->getItem<T>(std::forward<Condition>(condition)) : nullptr;
    }

    // Every row of type T in table order; nothing when no table holds T.
    template <class T>
    std::optional<std::vector<std::shared_ptr<const T>>> getTableItems() const {
        auto it = tableDatas.find(rowType<T>());
        if (it == tableDatas.end()) return std::nullopt;
        std::vector<std::shared_ptr<const T>> items;
        if (const auto* rows = it->second->template tables<T>()) {
            items.reserve(rows->size());
            for (const auto& [id, row] : *rows) items.push_back(it->second->template share<T>(row));
        }
        return items;
    }

    template <class T>
    static std::string getTablename() {
        return TableRegistry::containerName(rowType<T>());
    }

    std::shared_ptr<const cfg::clothes::clothes_item> GetClothes(std::uint32_t id) const;

private:
    // What the last lookup of a row type found on this thread, valid while the map version is
    // the same. Misses are not remembered: each one writes its line.
    struct Found {
        std::uint64_t version = 0;
        const TableData* table = nullptr;
        const TableData::Rows* rows = nullptr;
    };
    template <class T>
    static Found& found() {
        thread_local Found f;
        return f;
    }
    // Remembers T's table for this thread; false (and its line) when there is none.
    template <class T>
    [[gnu::noinline]] bool findTable() const {
        const TableData* td = find(rowType<T>());
        if (!td) return false;
        found<T>() = {tableDatas.version(), td, td->tables<T>()};
        return true;
    }

    // The table of a row type; on a miss writes "can not find table:" with the type's name.
    const TableData* find(TableData::RowType type) const {
        auto it = tableDatas.find(type);
        if (it != tableDatas.end()) [[likely]]
            return it->second.get();
        logMissing(type);
        return nullptr;
    }
    static void logMissing(TableData::RowType type);
};
