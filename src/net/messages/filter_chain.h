// Morvek::FilterChain<TIn, TResult>: a middleware chain. Each filter gets the input and a
// `next` function; it ends the run by returning, or continues it by calling `next` (every call
// moves the run one filter on). A filter may start a nested run of the same chain: each run
// keeps its own position and final step on the chain's stacks. No lock: one thread at a time.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/runtime/errors.h"

namespace Morvek {

template <class TIn, class TResult>
class FilterChain {
public:
    using NextFn = std::function<TResult(TIn)>;
    using Filter = std::function<TResult(TIn, const NextFn& next)>;
    using Then = std::function<TResult(TIn)>;

    FilterChain() : next_([this](TIn in) { return Next(std::move(in)); }) {}
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;

    FilterChain& Add(Filter filter) {
        filterList.push_back(std::move(filter));
        return *this;
    }

    std::vector<Filter> FilterList() const { return filterList; }

    // Runs the chain; `then` is the final step, reached when every filter passed the input on.
    TResult Do(TIn inData, Then then = {}) {
        if (filterList.empty()) return then ? then(std::move(inData)) : TResult{};
        stackThen.push_back(std::move(then));
        stack.push_back(0);
        struct Pop {
            FilterChain* c;
            ~Pop() {
                c->stack.pop_back();
                c->stackThen.pop_back();
            }
        } pop{this};
        Filter filter = filterList[0];
        return filter(std::move(inData), next_);
    }

    // The `next` handed to the filters: runs the next filter of the innermost active run.
    TResult Next(TIn inData) {
        if (stack.empty()) throw engine::InvalidOperationError("The filter chain is not running");
        const auto index = static_cast<std::size_t>(++stack.back());
        if (index >= filterList.size()) {
            // Copied: the final step may start a nested run that grows the stack.
            Then then = stackThen.back();
            return then ? then(std::move(inData)) : TResult{};
        }
        Filter filter = filterList[index];
        return filter(std::move(inData), next_);
    }

private:
    std::vector<Filter> filterList;
    std::vector<int> stack;
    std::vector<Then> stackThen;
    NextFn next_;
};

}  // namespace Morvek
