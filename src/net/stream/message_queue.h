// Morvek::MessageQueue<T>: a queue with a drain flag. While a caller walks the queue (between
// GetQueue and Clear) new items wait in a side list and join the queue, in order, at Clear.
// No lock: callers that share it between threads hold one around every Enqueue and the walk.
#pragma once

#include <deque>
#include <vector>

namespace Morvek {

template <class T>
class MessageQueue {
public:
    int Count() const { return static_cast<int>(datas_.size()); }

    void Enqueue(T data) {
        if (_lock) _tmp.push_back(std::move(data));
        else datas_.push_back(std::move(data));
    }

    // Sets the drain flag and hands out the queue itself.
    std::deque<T>& GetQueue() {
        _lock = true;
        return datas_;
    }

    // The oldest item, or the default value when empty.
    T Dequeue() {
        if (datas_.empty()) return T{};
        T item = std::move(datas_.front());
        datas_.pop_front();
        return item;
    }

    void Clear() {
        datas_.clear();
        _lock = false;
        for (auto& item : _tmp) datas_.push_back(std::move(item));
        _tmp.clear();
    }

private:
    bool _lock = false;
    std::vector<T> _tmp;
    std::deque<T> datas_;
};

}  // namespace Morvek
