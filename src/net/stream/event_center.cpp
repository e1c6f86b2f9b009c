/*
 * Keeps event handlers findable by name, by handle and by owner, and delivers fired events to
 * them. On the recorded main thread fire calls the handlers directly through _fire; on other
 * threads post queues the event under a lock until process delivers it. Handlers may add, remove
 * and fire while they are being called, so removal only empties a slot, and both the handler
 * object and the slot are disposed of once no firing can still be using them.
 */
#include "net/stream/event_center.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace Morvek {

namespace detail {

// The index in the message counts from 0.
void badEventArg(size_t index, const engine::Value& v, const std::string& wanted) {
    throw engine::InvalidCastError("Specified cast is not valid: event argument " + std::to_string(index) + " holds " +
                                   v.kindName() + ", the handler takes " + wanted);
}

void logBadCount(int arity) { engine::Log::error("EventMethod_" + std::to_string(arity) + " 参数不对!"); }

void logBadParamsCount() { engine::Log::error("EventMethod_Params 参数不对!"); }

}  // namespace detail

void EventMethod_Params::call(const EventArgs& args) {
    if (!args || args->empty()) {
        detail::logBadParamsCount();
        return;
    }
    if (!handler_) return;
    _params.list = args;
    handler_(_params);
}

std::atomic<int> EventCenter::mainThreadID{0};

// A thread draws its number on its first call and keeps it in thread-local storage. Relaxed order
// is enough, since the numbers only need to be distinct.
int EventCenter::currentThreadId() {
    static std::atomic<int> next{1};
    thread_local const int id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

int EventCenter::add(std::string_view evtName, const void* target, std::shared_ptr<IEventMethod> method) {
    checkOwner(target);
    if (!method) throw engine::ArgumentNullError("method");
    int handle = evtHandleSeed_;
    auto it = evtNameMap_.find(evtName);
    if (it == evtNameMap_.end()) it = evtNameMap_.emplace(std::string(evtName), NameEntry{}).first;
    // Handles grow with each add, so appending keeps the slots sorted, which the binary search in
    // remove relies on.
    it->second.slots.push_back(Slot{handle, method.get()});
    evtMap_[handle] = Subscription{std::move(method), &it->second};
    evtObjMap_[target].push_back(handle);
    ++evtHandleSeed_;
    return handle;
}

void EventCenter::retire(std::shared_ptr<IEventMethod> method) {
    // Outside a firing the method is not stored, and this reference to it ends with the call.
    if (firing_ > 0) retired_.push_back(std::move(method));
}

// Unknown or already removed handles are ignored. The slot is emptied, not erased, because _fire
// may be walking the list: if handler 1 of 1, 2, 3 removes 2, the walk skips the empty slot and
// still reaches 3.
void EventCenter::remove(int evt) {
    auto it = evtMap_.find(evt);
    if (it == evtMap_.end()) return;
    NameEntry& entry = *it->second.entry;
    auto slot = std::lower_bound(entry.slots.begin(), entry.slots.end(), evt,
                                 [](const Slot& s, int h) { return s.handle < h; });
    if (slot != entry.slots.end() && slot->handle == evt) {
        slot->method = nullptr;
        entry.dead = true;
    }
    retire(std::move(it->second.method));
    evtMap_.erase(it);
}

// The owner's list may still hold handles that were removed singly; as handles are not reused,
// removing them again does nothing.
void EventCenter::remove(const void* target) {
    auto it = evtObjMap_.find(target);
    if (it == evtObjMap_.end()) return;
    for (int h : it->second) remove(h);
    evtObjMap_.erase(it);
}

// Stays true after the last handler of the name is removed, since the name's entry is kept.
bool EventCenter::isReg(std::string_view evtName) const { return evtNameMap_.find(evtName) != evtNameMap_.end(); }

void EventCenter::fire(std::string_view evtName, EventArgs args) {
    if (currentThreadId() == mainThreadID.load(std::memory_order_acquire)) _fire(evtName, args);
    else post(evtName, std::move(args));
}

// A removed handler's slot is emptied at once and the name's list shrinks only when the
// outermost firing of that name ends, so nested firings never see indices move.
void EventCenter::_fire(std::string_view evtName, const EventArgs& args) {
    auto it = evtNameMap_.find(evtName);
    if (it == evtNameMap_.end()) return;
    NameEntry& entry = it->second;

    struct Depth {
        EventCenter& center;
        NameEntry& e;
        Depth(EventCenter& c, NameEntry& n) : center(c), e(n) {
            ++e.firing;
            ++center.firing_;
        }
        // Runs also when a handler throws, so the depths stay right. The count over all names
        // decides when to free, because a removed handler may still be running in an outer firing
        // of another name.
        ~Depth() {
            --e.firing;
            if (--center.firing_ == 0 && !center.retired_.empty()) {
                auto retired = std::move(center.retired_);  // their destructors may reenter
                center.retired_.clear();
            }
        }
    };
    {
        Depth depth(*this, entry);
        const size_t count = entry.slots.size();  // handlers added meanwhile wait for the next firing
        // Walks by index because an add during a call may reallocate the slots and would
        // invalidate iterators.
        for (size_t i = 0; i < count; ++i)
            if (IEventMethod* m = entry.slots[i].method)
                m->call(args);  // a removal during the call retires the handler, not frees it
    }
    // An outer firing of this name still counts on its indices, so pruning is left to it. If a
    // handler threw, this point is not reached and dead stays set for a later firing.
    if (entry.firing > 0 || !entry.dead) return;
    std::erase_if(entry.slots, [](const Slot& s) { return s.method == nullptr; });
    entry.dead = false;
}

void EventCenter::post(std::string_view evtName, EventArgs args) {
    std::lock_guard lock(pendingLock_);
    pendingEvts_.Enqueue(EventInfo{std::string(evtName), std::move(args)});
    pendingCount_.store(pendingEvts_.Count(), std::memory_order_release);
}

void EventCenter::process() {
    // Skips the lock when nothing is queued.
    if (pendingCount_.load(std::memory_order_acquire) == 0) return;
    std::deque<EventInfo> batch;
    {
        std::lock_guard lock(pendingLock_);
        // The batch is taken out under the lock but delivered without it, since a handler that
        // posts would otherwise lock the same mutex again.
        batch.swap(pendingEvts_.GetQueue());
        pendingEvts_.Clear();
        pendingCount_.store(pendingEvts_.Count(), std::memory_order_release);
    }
    while (!batch.empty()) {
        EventInfo ev = std::move(batch.front());
        // Popped before delivery, so an event whose handler throws is not delivered again.
        batch.pop_front();
        try {
            fire(ev.name, std::move(ev.args));
        } catch (...) {
            requeue(batch);
            throw;
        }
    }
}

// Puts the undelivered rest of a batch back in front of whatever was posted meanwhile.
void EventCenter::requeue(std::deque<EventInfo>& rest) {
    if (rest.empty()) return;
    std::lock_guard lock(pendingLock_);
    // If B of A, B, C throws after D was posted, the queue becomes C, D.
    std::deque<EventInfo> newer;
    newer.swap(pendingEvts_.GetQueue());
    pendingEvts_.Clear();
    for (auto& ev : rest) pendingEvts_.Enqueue(std::move(ev));
    for (auto& ev : newer) pendingEvts_.Enqueue(std::move(ev));
    pendingCount_.store(pendingEvts_.Count(), std::memory_order_release);
}

}  // namespace Morvek
