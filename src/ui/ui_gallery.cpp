#include "ui/ui_gallery.h"

#include <algorithm>

#include "platform/engine/transform.h"

void UIGalleryItem::init(UIGallery* gallery, int index) {
    gallery_ = gallery;
    index_ = index;
}

void UIGalleryItem::place(float value) {
    value_ = value;
    glm::vec3 p = transform()->localPosition();
    p.x = value;
    transform()->setLocalPosition(p);
}

UIGalleryItem* UIGallery::currentItem() const {
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(currentIndex)].get();
}

void UIGallery::Refresh() {
    // Items destroyed since the last refresh drop out.
    std::erase_if(items_, [](const engine::Ref<UIGalleryItem>& r) { return !r; });
    if (engine::Transform* node = content.get()) {
        for (engine::Transform* child : std::vector<engine::Transform*>(node->children())) {
            if (!child->gameObject()->activeInHierarchy()) continue;
            UIGalleryItem* item = child->gameObject()->getComponent<UIGalleryItem>();
            if (!item) continue;
            bool old = std::any_of(oldChildren.begin(), oldChildren.end(),
                                   [&](const engine::Ref<engine::Transform>& o) { return o.get() == child; });
            bool known = std::any_of(items_.begin(), items_.end(),
                                     [&](const engine::Ref<UIGalleryItem>& r) { return r.get() == item; });
            if (old || known) continue;
            const int index = static_cast<int>(items_.size());
            items_.emplace_back(item);
            item->init(this, index);
            item->place(startValue + static_cast<float>(index) * step);
        }
    }
    const float span = items_.empty() ? 0.f : static_cast<float>(items_.size() - 1) * step;
    minValue_ = std::min(startValue, startValue + span);
    maxValue_ = std::max(startValue, startValue + span);
    if (onMoveEnd) onMoveEnd(currentItem());
    checkLayout();
    for (const auto& r : items_)
        if (UIGalleryItem* item = r.get()) item->refresh();
    oldChildren.clear();
}

void UIGallery::checkLayout() {
    ++layoutChecks_;
    currentIndex = items_.empty() ? 0 : std::clamp(currentIndex, 0, static_cast<int>(items_.size()) - 1);
}
