// UIGallery: a draggable carousel. Each item has a position value v (0.5 is the centre, items
// AddValue apart); the template's curves turn v into the item's x, scale and alpha, and give the
// speed of the settling animation. With more than four items the ends wrap around. Releasing a
// drag settles onto the grid (or back inside the bounds), a click centres the item pressed, and
// MoveEnd reports the centre item after each settling and each Refresh. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/color.h"
#include "platform/runtime/event.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class UIGallery;

class UIGalleryItem : public engine::Component, public engine::SerializedFields {
public:
    int id = 0;
    engine::Ref<UIGallery> parent;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::ui::Image> img;
    std::vector<engine::Ref<engine::ui::Image>> imgList;
    std::vector<engine::Ref<engine::ui::Text>> txtList;
    float v = 0;
    glm::vec3 p{0, 0, 0};
    glm::vec3 s{1, 1, 1};
    float sv = 0;
    engine::Color color = engine::Color::white();

    void Init(UIGallery* gallery);
    // Places, fades and scales the item by its v.
    void Refresh();
    void Drag(float value);

    // "id", "v", and "img", "imgList", "txtList" as paths from the root.
    void fields(engine::FieldIO& io) override;
};

class UIGallery : public engine::Component,
                  public engine::SerializedFields,
                  public engine::ui::IBeginDragHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IEndDragHandler,
                  public engine::ui::IPointerClickHandler {
public:
    // CallBack<>, CallBack<T>, CallBack<T, V>, CallBack<T, V, U>: arguments passed in that order.
    template <class... T>
    using CallBack = std::function<void(T...)>;

    engine::Ref<engine::RectTransform> Rect;
    std::vector<engine::Ref<UIGalleryItem>> Items;  // ascending v
    float Width = 500;
    float MaxScale = 1;
    float StartValue = 0.5f;
    float AddValue = 0.2f;
    float VMin = 0.1f, VMax = 0.9f;
    engine::AnimationCurve PositionCurve, ScaleCurve, ApaCurve, SpeedCurve;
    float v = 0;
    std::vector<engine::Ref<UIGalleryItem>> GotoFirstItems, GotoLaserItems;
    glm::vec2 start_point{0, 0};
    glm::vec2 add_vect{0, 0};
    engine::Event<UIGalleryItem*> MoveEnd;
    std::vector<engine::Ref<engine::Transform>> ItemsOld;
    std::vector<engine::Ref<UIGalleryItem>> SortValues;
    int index = 0;
    bool _anim = false;
    float AddV = 0;
    float Vk = 1;
    float CurrentV = 0, Vtotal = 0, VT = 0;
    float _anim_speed = 1;
    engine::Ref<UIGalleryItem> Current;

    // Registers the active item children of Rect (again, for those registered before) and lays
    // everything out.
    void Refresh();
    // Destroys every registered item object.
    void Clear();
    void ToNext();
    void ToBefore();
    void AnimToEnd(float k);
    void ToLaster(UIGalleryItem* item);
    // The wrap step after a shift of `step` (sign only).
    void Check(float step);
    float GetPosition(float value) const { return PositionCurve.Evaluate(value) * Width; }
    float GetScale(float value) const { return ScaleCurve.Evaluate(value) * MaxScale; }
    float GetApa(float value) const { return ApaCurve.Evaluate(value); }
    // Subscribes fn to MoveEnd.
    void SetMoveEndActiong(CallBack<UIGalleryItem*> fn);

    void OnBeginDrag(const engine::ui::PointerEventPtr& e) override;
    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr& e) override;
    void OnPointerClick(const engine::ui::PointerEventPtr& e) override;

    // "Rect" as a path from the root; "Width", "MaxScale", "StartValue", "AddValue"; the four
    // curves in AnimationCurve::fromJson's form.
    void fields(engine::FieldIO& io) override;

protected:
    void update() override;
    void lateUpdate() override;

private:
    // One wrap round of Check; true when an item moved.
    bool wrap(float step);
    void startAnim(float x);
    void centre(UIGalleryItem* item);
    void prune();
    void sortDepth();

    size_t wraps_ = 0;
};
