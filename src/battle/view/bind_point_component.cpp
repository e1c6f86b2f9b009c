/*
 * Resolves named nodes in a model's hierarchy for code that attaches or aims effects. The member
 * GetBindPoint() searches below its own object and caches hits; the static one searches below a
 * given node without the cache. Both end in FindChild(), which checks its arguments once and hands
 * over to the recursive search().
 */
#include "battle/view/bind_point_component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace GameSceneView {

namespace {
// Pre-order walk: a child is compared before its own subtree, and that subtree before the next
// sibling. With children A (holding X) and X, the X under A wins. A child that is no longer alive
// is skipped with everything below it.
engine::Transform* search(engine::Transform* parent, const std::string& name) {
    for (engine::Transform* child : parent->children()) {
        if (!child->alive()) continue;
        if (child->name() == name) return child;
        if (child->childCount() > 0)
            if (engine::Transform* hit = search(child, name)) return hit;
    }
    return nullptr;
}
}  // namespace

engine::Transform* BindPointComponent::GetBindPoint(const std::string& bindPointName) {
    if (bindPointName.empty()) {
        engine::Log::error("GetBindPoint bindPointName is null");
        return nullptr;
    }
    if (auto it = bindPoints.find(bindPointName); it != bindPoints.end()) {
        // The check covers existence alone: a node renamed or moved elsewhere since it was cached
        // is still returned.
        if (engine::Transform* t = it->second.get()) return t;
        bindPoints.erase(it);  // destroyed since it was found
    }
    engine::Transform* found = FindChild(transform(), bindPointName);
    if (!found) {
        engine::Log::info("绑定点未找到  name:" + name() + "  bindPointName:" + bindPointName);
        return nullptr;
    }
    bindPoints[bindPointName] = found;
    return found;
}

engine::Transform* BindPointComponent::GetBindPoint(engine::Transform* parent, const std::string& bindPointName) {
    if (!parent) {
        engine::Log::error("GetBindPoint parent is null");
        return nullptr;
    }
    if (bindPointName.empty()) {
        engine::Log::error("GetBindPoint childName is null");
        return nullptr;
    }
    return FindChild(parent, bindPointName);
}

engine::Transform* BindPointComponent::FindChild(engine::Transform* parent, const std::string& childName) {
    if (!parent) {
        engine::Log::error("FindChild parent is null");
        return nullptr;
    }
    if (childName.empty()) {
        engine::Log::error("FindChild childName is null");
        return nullptr;
    }
    return search(parent, childName);
}

}  // namespace GameSceneView
