// An endless list view of 10,000 items dragged through 1,000 frames (its drag events: the delta
// converted to the strip's space, the strip moved, recycling of its elements, their refresh
// callbacks) against a plain loop that gives the same output: it converts the same delta to its
// strip's space the same way (screen to interface world, then into the strip parent's space),
// moves a strip of the same shape by it and, as the strip passes each element width, moves the
// front element to the back slot and calls its refresh callback. Both keep their elements in the same deque of handles,
// move a handle (not copy it) from front to back, and refresh through the same callbacks, so per frame they move the
// same transforms, make the same refresh calls and the same allocations; the run checks these counts and reports them,
// and "ratio" (list over loop, timed in the same iteration) is the list's cost of its bookkeeping.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <utility>

#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"
#include "platform/ui/event_data.h"
#include "ui/list_view.h"
#include "ui/ui_coordinate_convertor.h"

namespace {

using bench_alloc::allocations;

using UI::Component::ListView::CycleListView;
using UI::Component::ListView::ListElement;

constexpr int kItems = 10000;
constexpr int kFrames = 1000;
constexpr float kDelta = -37;
constexpr float kWidth = 100;

engine::GameObject* rect(const char* name, engine::GameObject* parent, float w) {
    engine::GameObject* o = engine::GameObject::createRect(name);
    if (parent) o->transform()->setParent(parent->transform(), false);
    static_cast<engine::RectTransform*>(o->transform())->setSizeDelta({w, 50});
    return o;
}

// The loop's own strip: six elements in slots 0..5 under a 500-wide view, as the list lays out.
struct PlainStrip {
    engine::Transform* strip = nullptr;
    std::deque<engine::Ref<ListElement>> elements;
    int first = 0;
    long moves = 0, refreshes = 0;

    void frame(glm::vec2 delta) {
        const glm::vec3 world = UI::UICoordinateConvertor::toUIWorldDelta(delta);
        const glm::vec3 local(strip->parent()->worldToLocalMatrix() * glm::vec4(world, 0));
        glm::vec3 p = strip->localPosition();
        strip->setLocalPosition({p.x + local.x, p.y, 0});
        ++moves;
        const int m = static_cast<int>(std::floor(-strip->localPosition().x / kWidth));
        // As in the list: the count is read only when an element moves, and its transform looked up once.
        const int count = first < m ? static_cast<int>(elements.size()) : 0;
        while (first < m) {
            engine::Ref<ListElement> e = std::move(elements.front());
            elements.pop_front();
            const int slot = first + count;
            e->refreshIndex(std::abs(slot) % kItems);
            engine::Transform* t = e->transform();
            glm::vec3 q = t->localPosition();
            t->setLocalPosition({kWidth * float(slot), q.y, q.z});
            elements.push_back(std::move(e));
            ++first;
            ++moves;
            ++refreshes;
        }
    }
};

void BM_CycleListDragVsPlainLoop(benchmark::State& state) {
    engine::World world;
    engine::GameObject* root = engine::GameObject::createRect("UIRoot");
    root->addComponent<UI::UICoordinateConvertor>();  // scale factor 1: pixels are canvas units

    engine::GameObject* view = rect("view", root, 500);
    engine::GameObject* strip = rect("start", view, 100);
    rect("item", strip, kWidth);
    engine::GameObject* focus = engine::GameObject::create("focus");
    focus->transform()->setParent(view->transform(), false);
    auto* list = view->addComponent<CycleListView>();
    list->strip = static_cast<engine::RectTransform*>(strip->transform());
    list->whereToFocusOn = focus->transform();
    list->leftEdgePoint = focus->transform();
    long shown = 0, listRefreshes = 0;
    auto onRefresh = [&shown](int i) { shown += i; };
    list->onElementCreated = [&](ListElement* e) {
        e->onRefresh = [&, onRefresh](int i) {
            ++listRefreshes;
            onRefresh(i);
        };
    };
    list->init();
    list->refresh(kItems);
    const long setupRefreshes = listRefreshes;

    PlainStrip plain;
    long plainCalls = 0;
    engine::GameObject* plainView = rect("plainView", root, 500);
    engine::GameObject* plainStrip = rect("plainStrip", plainView, 100);
    plain.strip = plainStrip->transform();
    for (size_t k = 0; k < list->elements.size(); ++k) {
        engine::GameObject* o = rect("e", plainStrip, kWidth);
        o->transform()->setLocalPosition({kWidth * float(k), 0, 0});
        auto* e = o->addComponent<ListElement>();
        e->onRefresh = [&, onRefresh](int i) {
            ++plainCalls;
            onRefresh(i);
        };
        plain.elements.emplace_back(e);
    }

    auto event = std::make_shared<engine::ui::PointerEventData>();
    event->delta = {kDelta, 0};
    double listNs = 0, plainNs = 0;
    long listAllocs = 0, plainAllocs = 0, listMoves = 0;
    for (auto _ : state) {
        const long refreshesBefore = listRefreshes;
        const long a0 = allocations.load(std::memory_order_relaxed);
        auto t0 = std::chrono::steady_clock::now();
        list->OnBeginDrag(event);
        for (int f = 0; f < kFrames; ++f) list->OnDrag(event);
        list->OnEndDrag(event);
        auto t1 = std::chrono::steady_clock::now();
        const long a1 = allocations.load(std::memory_order_relaxed);
        for (int f = 0; f < kFrames; ++f) plain.frame(event->delta);
        auto t2 = std::chrono::steady_clock::now();
        const long a2 = allocations.load(std::memory_order_relaxed);
        listAllocs += a1 - a0;
        plainAllocs += a2 - a1;
        // the strip once per frame, and each recycled element once
        listMoves += kFrames + (listRefreshes - refreshesBefore);
        listNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(shown);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    if (listRefreshes - setupRefreshes != plainCalls || listMoves != plain.moves || listAllocs != plainAllocs) {
        state.SkipWithError("the loop did not do the list's work");
        return;
    }
    const double frames = double(kFrames) * double(state.iterations());
    state.counters["list_ns_per_frame"] = listNs / frames;
    state.counters["plain_ns_per_frame"] = plainNs / frames;
    state.counters["moves_per_frame"] = double(plain.moves) / frames;
    state.counters["refreshes_per_frame"] = double(plainCalls) / frames;
    state.counters["allocs_per_frame"] = double(plainAllocs) / frames;
    state.counters["ratio"] = plainNs > 0 ? listNs / plainNs : 0;
}
BENCHMARK(BM_CycleListDragVsPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
