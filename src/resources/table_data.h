// TableData: one decoded table file, its rows indexed by id for every row type the file holds.
// Immutable once built; rows handed out share ownership of the decoded file.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "resources/table_registry.h"

class TableData {
public:
    using Row = google::protobuf::Message;
    using RowType = const google::protobuf::Descriptor*;

    // Rows of one type by id, iterated in the order they were added (file order).
    class Rows {
    public:
        const Row* find(std::uint32_t id) const {
            auto it = byId_.find(id);
            return it == byId_.end() ? nullptr : it->second;
        }
        std::size_t size() const { return order_.size(); }
        bool empty() const { return order_.empty(); }
        auto begin() const { return order_.begin(); }
        auto end() const { return order_.end(); }

    private:
        friend class TableData;
        std::vector<std::pair<std::uint32_t, const Row*>> order_;
        std::unordered_map<std::uint32_t, const Row*> byId_;
    };

    // Indexes every list of the container; a repeated id keeps the first row and logs a line
    // naming tablename.
    TableData(std::string_view tablename, std::shared_ptr<const google::protobuf::Message> container);

    template <class T>
    std::shared_ptr<const T> getItem(std::uint32_t id) const {
        const Rows* rows = tables<T>();
        return rows ? share<T>(rows->find(id)) : nullptr;
    }

    template <class T, std::predicate<const T&> Condition>
    std::shared_ptr<const T> getItem(Condition&& condition) const {
        if (const Rows* rows = tables<T>())
            for (const auto& [id, row] : *rows)
                if (condition(static_cast<const T&>(*row))) return share<T>(row);
        return nullptr;
    }

    template <class T>
    const Rows* tables() const {
        return rows(rowType<T>());
    }
    const Rows* rows(RowType type) const {
        for (const auto& [t, rows] : allTables)
            if (t == type) return &rows;
        return nullptr;
    }

    // The rows of the container's first list.
    const Rows& table() const;

    // Row types in the container's field order.
    std::vector<RowType> rowTypes() const;

    template <class T>
    std::shared_ptr<const T> share(const Row* row) const {
        return row ? std::shared_ptr<const T>(container_, static_cast<const T*>(row)) : nullptr;
    }

private:
    std::shared_ptr<const google::protobuf::Message> container_;
    // Few entries (one per sheet), in the container's field order.
    std::vector<std::pair<RowType, Rows>> allTables;
};
