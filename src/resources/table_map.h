// TableMap: the decoded tables by row type. Every change gives the map a new version number,
// unique across all maps of the process, so that lookups can remember what they found for a
// row type until the map changes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "resources/table_data.h"

class TableMap {
public:
    using Map = std::unordered_map<TableData::RowType, std::shared_ptr<const TableData>>;
    using const_iterator = Map::const_iterator;

    TableMap() = default;
    TableMap(const TableMap& o) : map_(o.map_) {}
    TableMap(TableMap&& o) noexcept : map_(std::move(o.map_)) { o.touch(); }
    TableMap& operator=(const TableMap& o) {
        map_ = o.map_;
        touch();
        return *this;
    }
    TableMap& operator=(TableMap&& o) noexcept {
        map_ = std::move(o.map_);
        touch();
        o.touch();
        return *this;
    }

    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    const_iterator find(TableData::RowType type) const { return map_.find(type); }
    std::size_t count(TableData::RowType type) const { return map_.count(type); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }

    void clear() {
        map_.clear();
        touch();
    }
    // Enters the table under type; false when it replaced another table of that type.
    bool assign(TableData::RowType type, std::shared_ptr<const TableData> table) {
        const bool added = map_.insert_or_assign(type, std::move(table)).second;
        touch();
        return added;
    }

    std::uint64_t version() const { return version_; }

private:
    static std::uint64_t nextVersion();
    void touch() { version_ = nextVersion(); }

    Map map_;
    std::uint64_t version_ = nextVersion();
};
