// UIGallery: a scrolling row of items under a content node. Refresh adopts the content's new
// children; an item's value is its place on the row (start + index * step), also its local x.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class UIGallery;

class UIGalleryItem : public engine::Component {
public:
    int index() const { return index_; }
    float value() const { return value_; }
    int refreshCount() const { return refreshes_; }

    void init(UIGallery* gallery, int index);
    void place(float value);
    void refresh() { ++refreshes_; }

private:
    engine::Ref<UIGallery> gallery_;
    int index_ = -1;
    float value_ = 0;
    int refreshes_ = 0;
};

class UIGallery : public engine::Component {
public:
    engine::Ref<engine::Transform> content;
    float startValue = 0;
    float step = 1;
    int currentIndex = 0;
    // Called with the current item (null when there is none).
    std::function<void(UIGalleryItem*)> onMoveEnd;
    // Children that Refresh leaves alone until it next runs.
    std::vector<engine::Ref<engine::Transform>> oldChildren;

    void Refresh();

    const std::vector<engine::Ref<UIGalleryItem>>& items() const { return items_; }
    UIGalleryItem* currentItem() const;
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    int layoutChecks() const { return layoutChecks_; }

private:
    void checkLayout();

    std::vector<engine::Ref<UIGalleryItem>> items_;
    float minValue_ = 0, maxValue_ = 0;
    int layoutChecks_ = 0;
};
