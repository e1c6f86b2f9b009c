// Morvek::FixedLengthArray<T>: fixed storage with a used length, refilled for every message
// decoded into it so that decoding does not allocate. Not thread-safe: it belongs to its message.
#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace Morvek {

template <class T>
class FixedLengthArray {
public:
    // Items in use from index 0; set directly without a check, so every access clamps it.
    int usedLength = 0;
    static inline const T defaultT{};

    FixedLengthArray(int initLength, bool enableGetArray)
        : array_(checkedLength(initLength)), enableGetArray_(enableGetArray) {}

    int totalLength() const { return static_cast<int>(array_.size()); }

    // The item at index while it is in use, else the default value.
    const T& operator[](int index) const {
        if (index < 0) throw engine::IndexError("Index was outside the bounds of the array.");
        if (index < usedLength) {
            if (index >= totalLength()) throw engine::IndexError("Index was outside the bounds of the array.");
            return array_[static_cast<size_t>(index)];
        }
        return defaultT;
    }

    void resize(int initLength) {
        array_ = std::vector<T>(checkedLength(initLength));
        usedLength = 0;
    }

    std::vector<T>& getArray() {
        if (!enableGetArray_) throw engine::MethodAccessError("没有权限获取array");
        return array_;
    }

    // -1 when full; otherwise the new used length.
    int add(T t) {
        if (usedLength < 0 || usedLength >= totalLength()) return -1;
        array_[static_cast<size_t>(usedLength)] = std::move(t);
        return ++usedLength;
    }

    // Copies the first `length` items of t (all of t for -1, at most the capacity); blanks the
    // slots that were in use beyond them.
    int set(std::span<const T> t, int length) {
        if (t.empty() || length == 0) {
            clear();
            return 0;
        }
        if (length < -1) throw engine::ArgumentOutOfRangeError("length");
        size_t n = length == -1 ? t.size() : static_cast<size_t>(length);
        n = std::min(n, array_.size());
        if (n > t.size()) throw engine::IndexError("Index was outside the bounds of the array.");
        std::copy(t.begin(), t.begin() + static_cast<long>(n), array_.begin());
        for (size_t i = n; i < used(); ++i) array_[i] = defaultT;
        usedLength = static_cast<int>(n);
        return usedLength;
    }

    void clear() {
        for (size_t i = 0; i < used(); ++i) array_[i] = defaultT;
        usedLength = 0;
    }

    void setUsedLength(int length) { usedLength = std::clamp(length, 0, totalLength()); }

    void forEach(const std::function<void(const T&)>& action) const {
        if (!action) return;
        for (size_t i = 0; i < used(); ++i) action(array_[i]);
    }

    bool contains(const T& t) const {
        for (size_t i = 0; i < used(); ++i)
            if (array_[i] == t) return true;
        return false;
    }

private:
    static size_t checkedLength(int n) {
        if (n < 0) throw engine::ArgumentOutOfRangeError("initLength");
        return static_cast<size_t>(n);
    }
    // The used length as far as the storage reaches.
    size_t used() const { return usedLength <= 0 ? 0 : std::min(static_cast<size_t>(usedLength), array_.size()); }

    std::vector<T> array_;
    bool enableGetArray_;
};

}  // namespace Morvek
