// TableData: one decoded table file, its rows indexed by id for every row type the file holds.
// Immutable once built. Lookups hand out borrowed rows (TableRow); a row stored as a
// std::shared_ptr shares ownership of the decoded file.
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

template <class T>
class TableRow;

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
    TableData(const TableData&) = delete;
    TableData& operator=(const TableData&) = delete;

    // A table owned through shared pointers whose last release waits for its borrowed rows.
    static std::shared_ptr<const TableData> make(std::string_view tablename,
                                                 std::shared_ptr<const google::protobuf::Message> container);

    template <class T>
    TableRow<T> getItem(std::uint32_t id) const {
        const Rows* rows = tables<T>();
        return rows ? TableRow<T>(this, rows->find(id)) : nullptr;
    }

    // The same on rows already found for T (null for none).
    template <class T>
    TableRow<T> getItem(const Rows* rows, std::uint32_t id) const {
        return rows ? TableRow<T>(this, rows->find(id)) : nullptr;
    }

    template <class T, std::predicate<const T&> Condition>
    TableRow<T> getItem(Condition&& condition) const {
        if (const Rows* rows = tables<T>())
            for (const auto& [id, row] : *rows)
                if (condition(static_cast<const T&>(*row))) return TableRow<T>(this, row);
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
    template <class T>
    friend class TableRow;
    void lend() const { ++lent_; }
    void giveBack() const {
        if (--lent_ == 0 && released_) [[unlikely]]
            delete this;
    }
    void deleteIfReturned() const {
        if (lent_ == 0) delete this;
    }

    std::shared_ptr<const google::protobuf::Message> container_;
    // Rows lent out as TableRow and not yet given back (main thread only); a table released while
    // some are out is deleted by the last one given back. One counter, so that a row read and
    // dropped within one expression costs no write once inlined: the lend and the give-back cancel.
    mutable std::uint64_t lent_ = 0;
    mutable bool released_ = false;
    // Few entries (one per sheet), in the container's field order.
    std::vector<std::pair<RowType, Rows>> allTables;
};

// A row borrowed from its table without touching an atomic reference count: main thread only,
// like the table index. While held it keeps its table readable, also after the index has
// forgotten the table (TableResource::unload, a reload of the file). It is meant for use within
// the current step; a row kept for longer, or handed to another thread, is stored as
// std::shared_ptr<const T>, which shares ownership of the decoded file.
template <class T>
class TableRow {
public:
    TableRow() = default;
    TableRow(std::nullptr_t) {}
    TableRow(const TableRow& o) : table_(o.table_), row_(o.row_) {
        if (table_) table_->lend();
    }
    TableRow(TableRow&& o) noexcept : table_(std::exchange(o.table_, nullptr)), row_(o.row_) {}
    TableRow& operator=(TableRow o) {
        std::swap(table_, o.table_);
        std::swap(row_, o.row_);
        return *this;
    }
    ~TableRow() {
        if (table_) table_->giveBack();
    }

    const T* get() const { return row_; }
    const T& operator*() const { return *row_; }
    const T* operator->() const { return row_; }
    explicit operator bool() const { return row_ != nullptr; }
    bool operator==(std::nullptr_t) const { return row_ == nullptr; }
    bool operator==(const TableRow& o) const { return row_ == o.row_; }

    operator std::shared_ptr<const T>() const { return table_ ? table_->template share<T>(row_) : nullptr; }

private:
    friend class TableData;
    TableRow(const TableData* table, const TableData::Row* row)
        : table_(row ? table : nullptr), row_(static_cast<const T*>(row)) {
        if (table_) table_->lend();
    }

    const TableData* table_ = nullptr;
    const T* row_ = nullptr;
};
