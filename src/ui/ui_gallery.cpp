/*
 * Moves all items of a carousel by a common shift of their v and derives their looks from it.
 * Refresh() registers the items and sets the bounds VMin and VMax. Dragging shifts the items
 * directly; buttons, clicks and releases hand a signed distance to startAnim(), which update()
 * then covers frame by frame. After a shift Check() wraps items round the ends, which relies on
 * Items staying in ascending v, and lateUpdate() orders them by scale. prune() drops destroyed
 * items before the loops that dereference them.
 */
#include "ui/ui_gallery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/object_tree.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/event_data.h"

namespace {

glm::vec2 positionOf(const engine::ui::PointerEventPtr& e) { return e ? e->position : glm::vec2(0); }

}  // namespace

// UIGalleryItem

void UIGalleryItem::Init(UIGallery* gallery) {
    parent = gallery;
    // Null when the object has a plain Transform; Refresh() then moves its local position instead.
    rect = dynamic_cast<engine::RectTransform*>(transform());
    // Keeps the image's colour as it is now. Refresh() replaces the alpha and writes the whole
    // colour back, so a later change to the image's own colour is overwritten.
    if (img) color = img->color();
}

void UIGalleryItem::Refresh() {
    UIGallery* g = parent.get();
    if (!g) return;
    if (engine::RectTransform* r = rect.get()) {
        p = r->anchoredPosition3D();
        p.x = g->GetPosition(v);
        r->setAnchoredPosition3D(p);
    } else {
        p = transform()->localPosition();
        p.x = g->GetPosition(v);
        transform()->setLocalPosition(p);
    }
    color.a = g->GetApa(v);
    if (img) img->setColor(color);
    // Unlike img, the listed images and texts keep their present colour and take over just the
    // alpha.
    for (const auto& i : imgList) {
        if (!i) continue;
        engine::Color c = i->color();
        c.a = color.a;
        i->setColor(c);
    }
    for (const auto& t : txtList) {
        if (!t) continue;
        engine::Color c = t->color();
        c.a = color.a;
        t->setColor(c);
    }
    sv = g->GetScale(v);
    s = {sv, sv, 1};
    transform()->setLocalScale(s);
}

void UIGalleryItem::Drag(float value) {
    v += value;
    Refresh();
}

void UIGalleryItem::fields(engine::FieldIO& io) {
    io("id", id)("v", v).component("img", img).components("imgList", imgList).components("txtList", txtList);
}

// UIGallery

void UIGallery::fields(engine::FieldIO& io) {
    // Read into a local first, so that a refused value leaves Width alone: OnDrag() divides by it.
    float width = Width;
    io.component("Rect", Rect)("Width", width)("MaxScale", MaxScale)("StartValue", StartValue)("AddValue", AddValue);
    io.curve("PositionCurve", PositionCurve)
        .curve("ScaleCurve", ScaleCurve)
        .curve("ApaCurve", ApaCurve)
        .curve("SpeedCurve", SpeedCurve);
    if (!io.reading()) return;
    if (width == 0 || !std::isfinite(width))
        engine::Log::warning("UIGallery " + name() + ": Width " + engine::formatFloat(width) + " refused, keeps " +
                             engine::formatFloat(Width));
    else Width = width;
    if (SpeedCurve.keys().empty()) {
        engine::Log::warning("UIGallery " + name() + ": no SpeedCurve, settles at speed 1");
        SpeedCurve = engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
    }
}

void UIGallery::prune() {
    std::erase_if(Items, [](const engine::Ref<UIGalleryItem>& i) { return !i; });
}

void UIGallery::centre(UIGalleryItem* item) {
    // There is no lower limit, so this relies on callers going through the items in ascending v:
    // the last one below 0.55 stays. With 0.3, 0.5 and 0.7 that is the item at 0.5.
    if (static_cast<double>(item->v) - 0.5 < 0.05) Current = item;
}

void UIGallery::Refresh() {
    prune();
    if (engine::RectTransform* r = Rect.get()) {
        for (engine::Transform* child : std::vector<engine::Transform*>(r->children())) {
            // Objects destroyed by Clear() remain children until the frame ends; ItemsOld keeps
            // them from being registered again.
            bool old = std::any_of(ItemsOld.begin(), ItemsOld.end(),
                                   [&](const engine::Ref<engine::Transform>& o) { return o.get() == child; });
            if (old || !child->gameObject()->activeInHierarchy()) continue;
            UIGalleryItem* item = child->gameObject()->getComponent<UIGalleryItem>();
            if (!item) continue;
            Items.emplace_back(item);
            item->Init(this);
            // The item is already in Items, hence the - 1. Its own v so far counts as an offset:
            // with StartValue 0.5 and AddValue 0.2 the third item lands at 0.9 plus that offset.
            item->v = StartValue + AddValue * static_cast<float>(Items.size() - 1) + item->v;
            item->Refresh();
            centre(item);
        }
    }
    const size_t n = Items.size();
    if (n > 4) {
        VMin = 0.1f;
        // Leaves room for n places from VMin: seven items 0.2 apart span 0.1 to 1.3.
        VMax = AddValue * static_cast<float>(n - 5) + 0.9f;
    } else if (n > 0) {
        static constexpr float kMin[] = {0.3f, 0.3f, 0.1f, -0.1f}, kMax[] = {0.7f, 0.7f, 0.9f, 1.1f};
        VMin = kMin[n - 1];
        VMax = kMax[n - 1];
    }
    if (!MoveEnd.empty()) MoveEnd(Current.get());
    // A positive step sends items beyond VMax to the front, which fills the places left of the
    // centre.
    Check(1);
    prune();  // a MoveEnd handler may have destroyed items
    for (const auto& item : std::vector<engine::Ref<UIGalleryItem>>(Items))
        if (item) item->Refresh();
    ItemsOld.clear();
}

void UIGallery::Clear() {
    ItemsOld = {};
    for (const auto& item : Items) {
        if (!item) continue;
        // Remembered for a Refresh() in the same frame.
        ItemsOld.emplace_back(item->transform());
        engine::destroy(item->gameObject());
    }
    Items.clear();
    // The objects stay until the end of the frame; the centre must not point at one of them.
    Current = nullptr;
}

void UIGallery::startAnim(float x) {
    // x is the signed distance in v that the items are to travel; 0 starts nothing.
    AddV = x;
    if (x == 0) return;
    Vtotal = 0;
    Vk = x > 0 ? 1.f : -1.f;
    _anim = true;
    _anim_speed = 1;
}

void UIGallery::AnimToEnd(float k) { startAnim(k); }

void UIGallery::ToNext() {
    prune();
    // Nothing to move towards without items or a centre item.
    if (Items.empty() || !Current) return;
    // A short gallery does not wrap, so it stops once its first item has reached the lower bound.
    if (Items.size() <= 4 && Items.front()->v - VMin < 0.05f) return;
    // Measured from where the centre item really is: at 0.45 with AddValue 0.2 it moves by -0.15
    // and ends at 0.3, and its neighbour at 0.5.
    startAnim(0.5f - AddValue - Current->v);
}

void UIGallery::ToBefore() {
    prune();
    if (Items.empty() || !Current) return;
    if (Items.size() <= 4 && Items.back()->v - VMax > -0.05f) return;
    startAnim(AddValue + 0.5f - Current->v);
}

void UIGallery::ToLaster(UIGalleryItem* item) {
    prune();
    if (!item || Items.empty()) return;
    // Taken from the last item before the list changes, so the item lands one step behind it.
    item->v = Items.back()->v + AddValue;
    auto it =
        std::find_if(Items.begin(), Items.end(), [&](const engine::Ref<UIGalleryItem>& i) { return i.get() == item; });
    if (it != Items.end()) Items.erase(it);
    Items.emplace_back(item);
}

void UIGallery::Check(float step) {
    // The round limit below ends the loop even when moving items never brings them into range, as
    // with AddValue 0.
    prune();
    if (Items.size() <= 4) return;
    // A long shift takes more than one wrap; each round moves every out-of-range item once.
    for (size_t round = 0; round <= Items.size() && wrap(step); ++round) {}
}

bool UIGallery::wrap(float step) {
    const size_t before = wraps_;
    if (step < 0) {
        // Collects first and moves afterwards, because ToLaster() changes Items. An item may pass
        // VMin by half a step before it wraps.
        for (const auto& item : Items)
            if (item->v < VMin - AddValue / 2) GotoLaserItems.push_back(item);
        for (const auto& item : GotoLaserItems) ToLaster(item.get());
        wraps_ += GotoLaserItems.size();
        GotoLaserItems.clear();
    } else if (step > 0) {
        // Goes from the back so that the order round the circle is kept, and leaves the first item
        // as the anchor. Five items at 0.5 to 1.3 with VMax 0.9: the one at 1.3 goes to 0.3, then
        // the one at 1.1 to 0.1.
        for (size_t i = Items.size() - 1; i >= 1; --i)
            if (Items[i]->v > VMax) GotoFirstItems.push_back(Items[i]);
        for (const auto& ref : GotoFirstItems) {
            UIGalleryItem* item = ref.get();
            item->v = Items.front()->v - AddValue;
            std::erase_if(Items, [&](const engine::Ref<UIGalleryItem>& i) { return i.get() == item; });
            Items.insert(Items.begin(), ref);
        }
        wraps_ += GotoFirstItems.size();
        GotoFirstItems.clear();
    }
    return wraps_ != before;
}

void UIGallery::SetMoveEndActiong(CallBack<UIGalleryItem*> fn) {
    if (fn) MoveEnd.add(std::move(fn));
}

void UIGallery::OnBeginDrag(const engine::ui::PointerEventPtr& e) {
    start_point = positionOf(e);
    add_vect = {0, 0};
    // Stops a running settling, whose MoveEnd then does not fire.
    _anim = false;
}

void UIGallery::OnDrag(const engine::ui::PointerEventPtr& e) {
    prune();
    add_vect = positionOf(e) - start_point;
    // Only this event's movement: 50 pixels at Width 500 shift the items by 0.1.
    v = (e ? e->delta.x : 0.f) / Width;
    // A wrapping gallery is a circle of Items.size() places: whole turns change nothing.
    if (const float turn = AddValue * static_cast<float>(Items.size()); Items.size() > 4 && turn > 0)
        v = std::fmod(v, turn);
    for (const auto& item : Items) item->Drag(v);
    Check(v);
}

void UIGallery::OnEndDrag(const engine::ui::PointerEventPtr&) {
    prune();
    if (Items.empty()) return;
    // A short gallery released outside its bounds goes back by the overshoot, keeping the travel.
    if (Items.size() <= 4) {
        const float first = Items.front()->v, last = Items.back()->v;
        if (last > VMax) {
            startAnim(VMax - last);
            return;
        }
        if (first < VMin) {
            startAnim(VMin - first);
            return;
        }
    }
    float shift = 0;
    auto it =
        std::find_if(Items.begin(), Items.end(), [&](const engine::Ref<UIGalleryItem>& i) { return i->v >= VMin; });
    if (it != Items.end()) {
        // r is how far the item lies past its grid place. With VMin 0.1, AddValue 0.2 and an item
        // at 0.15, r is 0.05: a drag to the right goes on by 0.15 to 0.3, one to the left goes
        // back to 0.1.
        const float r = std::fmod((*it)->v - VMin, AddValue);
        shift = add_vect.x >= 0 ? AddValue - r : -r;
    }
    add_vect = {0, 0};
    startAnim(shift);
}

void UIGallery::OnPointerClick(const engine::ui::PointerEventPtr& e) {
    // Compares the squared length: with more than one pixel of drag travel still held, the click
    // centres nothing.
    if (glm::dot(add_vect, add_vect) > 1) return;
    engine::GameObject* pressed = e ? e->rawPointerPress.get() : nullptr;
    if (UIGalleryItem* item = pressed ? pressed->getComponent<UIGalleryItem>() : nullptr) startAnim(0.5f - item->v);
}

void UIGallery::update() {
    if (!_anim) return;
    prune();
    // The speed is read from the curve at the fraction of the distance covered so far; Vk gives
    // the direction.
    CurrentV = engine::Time::deltaTime() * SpeedCurve.Evaluate(VT / AddV) * _anim_speed * Vk;
    VT = Vtotal + CurrentV;
    const bool ended = (Vk > 0 && VT >= AddV) || (Vk < 0 && VT <= AddV);
    if (ended) {
        _anim = false;
        // Cuts the last step so that the items land exactly: with AddV 0.2 and 0.19 covered, a
        // step of 0.03 becomes 0.01.
        CurrentV = AddV - Vtotal;
    }
    for (const auto& item : Items) {
        item->Drag(CurrentV);
        centre(item.get());
    }
    // Comes after the loop, since wrapping reorders Items and centre() needs them ascending.
    Check(CurrentV);
    Vtotal = VT;
    // Comes last, so a handler can start a new movement without its state being overwritten here.
    if (ended && !MoveEnd.empty()) MoveEnd(Current.get());
}

void UIGallery::lateUpdate() { sortDepth(); }

void UIGallery::sortDepth() {
    prune();
    SortValues.clear();
    for (const auto& item : Items) {
        if (item->v < 0.1f || item->v > 0.9f) continue;
        // upper_bound puts equal scales in the order of Items: scales 0.8, 1 and 0.8 get the
        // indices 0, 2 and 1.
        auto at = std::upper_bound(SortValues.begin(), SortValues.end(), item->sv,
                                   [](float sv, const engine::Ref<UIGalleryItem>& i) { return sv < i->sv; });
        index = static_cast<int>(at - SortValues.begin());
        SortValues.insert(at, item);
    }
    // Goes upwards, so that placing an item does not shift those already placed below it.
    for (size_t i = 0; i < SortValues.size(); ++i) SortValues[i]->transform()->setSiblingIndex(i);
}
