// GameSceneView::PropMap: a piece view's properties by number, in ascending order. The few
// entries sit side by side, so a lookup reads one or two cache lines instead of walking tree nodes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace GameSceneView {

class PropMap {
public:
    using value_type = std::pair<std::int32_t, float>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The value of key, added as 0 when missing.
    float& operator[](std::int32_t key) {
        auto it = lower(key);
        if (it == entries_.end() || it->first != key) it = entries_.insert(it, {key, 0.0f});
        return it->second;
    }
    iterator find(std::int32_t key) {
        auto it = lower(key);
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    const_iterator find(std::int32_t key) const { return const_cast<PropMap*>(this)->find(key); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    iterator lower(std::int32_t key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const value_type& e, std::int32_t k) { return e.first < k; });
    }
    std::vector<value_type> entries_;
};

}  // namespace GameSceneView
