// An endless list view of 10,000 items dragged through 1,000 frames (drag events, recycling of
// its elements, refresh callbacks) against a plain loop that moves the strip and as many element
// transforms per frame by the same delta. Both run in one world over the same objects' kind and
// count with no allocation inside the timing, so the ratio is the list's cost of bookkeeping.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"
#include "platform/ui/event_data.h"
#include "ui/list_view.h"

namespace {

using UI::Component::ListView::CycleListView;
using UI::Component::ListView::ListElement;

engine::GameObject* rect(const char* name, engine::GameObject* parent, float w) {
    engine::GameObject* o = engine::GameObject::createRect(name);
    if (parent) o->transform()->setParent(parent->transform(), false);
    static_cast<engine::RectTransform*>(o->transform())->setSizeDelta({w, 50});
    return o;
}

void BM_CycleListDragVsPlainLoop(benchmark::State& state) {
    engine::World world;
    engine::GameObject* view = rect("view", nullptr, 500);
    engine::GameObject* strip = rect("start", view, 100);
    rect("item", strip, 100);
    engine::GameObject* focus = engine::GameObject::create("focus");
    focus->transform()->setParent(view->transform(), false);
    auto* list = view->addComponent<CycleListView>();
    list->strip = static_cast<engine::RectTransform*>(strip->transform());
    list->whereToFocusOn = focus->transform();
    list->leftEdgePoint = focus->transform();
    long shown = 0;
    list->onElementCreated = [&](ListElement* e) { e->onRefresh = [&](int i) { shown += i; }; };
    list->init();
    list->refresh(10000);

    std::vector<engine::Transform*> plain;
    engine::GameObject* plainStrip = rect("plain", nullptr, 100);
    for (size_t i = 0; i < list->elements.size(); ++i) plain.push_back(rect("e", plainStrip, 100)->transform());

    auto event = std::make_shared<engine::ui::PointerEventData>();
    event->delta = {-37, 0};
    double listNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        list->OnBeginDrag(event);
        for (int f = 0; f < 1000; ++f) list->OnDrag(event);
        list->OnEndDrag(event);
        auto t1 = std::chrono::steady_clock::now();
        for (int f = 0; f < 1000; ++f) {
            glm::vec3 p = plainStrip->transform()->localPosition();
            plainStrip->transform()->setLocalPosition({p.x - 37, p.y, 0});
            for (engine::Transform* t : plain) {
                glm::vec3 q = t->localPosition();
                t->setLocalPosition({q.x - 37, q.y, q.z});
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        listNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(shown);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["list_ns_per_frame"] = listNs / 1000 / double(state.iterations());
    state.counters["plain_ns_per_frame"] = plainNs / 1000 / double(state.iterations());
    state.counters["ratio"] = plainNs > 0 ? listNs / plainNs : 0;
}
BENCHMARK(BM_CycleListDragVsPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
