/*
 * Opens, finds and closes UI panels by name and sorts them into three stacked layers under a
 * common root. awake must run first, since it sets the root and the layer parents that panels are
 * attached to. A panel goes from open through UIResource to completed, which instantiates it,
 * stores it in uis and lets addProxy place it. opening and m_Requests track loads in flight, so a
 * late result can be recognised and ignored.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "foundation/extension.h"
#include "net/stream/events.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/common_resource.h"
#include "resources/ui_resource.h"
#include "ui/ui_components.h"
#include "ui/ui_coordinate_convertor.h"
#include "ui/ui_proxy.h"

namespace UI {

using engine::GameObject;
using engine::Log;

namespace {

// The index is the layer number: layerParents is filled in this order and read with layerOf's
// result, so the order must match the values of Top, Middle and Bottom.
const char* const kLayerNames[] = {"Top", "Middle", "Bottom"};

int layerOf(const GameObject* go) {
    if (go->compareTag("UITop")) return UIManager::Top;
    if (go->compareTag("UIBottom")) return UIManager::Bottom;
    // Panels with neither tag land here.
    return UIManager::Middle;
}

}  // namespace

void UIManager::awake() {
    registerUIComponents();
    GameObject* uiRoot = engine::World::current().find("UIRoot");
    if (uiRoot) {
        Canvas = uiRoot->getComponent<engine::ui::Canvas>();
        uiRoot->addComponent<UICoordinateConvertor>();
    } else {
        Log::error("UIManager: the scene has no \"UIRoot\"; panels go to the scene's root");
    }
    engine::Transform* uiRootTrans = uiRoot ? uiRoot->transform() : nullptr;
    // A root that is already set is kept; otherwise the ua_default prefab is tried, then UIRoot
    // itself.
    if (!root) {
        root = _tryLoadUA("default", uiRootTrans);
        if (!root) root = uiRootTrans;
    }
    for (int i = 0; i < Count; ++i) layerParents[size_t(i)] = createLayerParent(kLayerNames[i]);
}

void UIManager::onDestroy() {
    // Drops the references without destroying the panels, unlike closeAll.
    uis.clear();
    Morvek::Events::remove(this);
}

engine::Transform* UIManager::_tryLoadUA(const std::string& name, engine::Transform* parent) {
    CommonResource* common = CommonResource::instance.get();
    if (!common) return nullptr;
    auto ua = common->loadPrefab("ScriptPrefab/UA/ua_" + name + ".prefab");
    if (!ua) return nullptr;
    GameObject* o = ua->instantiate(parent);
    if (!o) return nullptr;
    o->setName(ua->root().name);
    return o->transform();
}

engine::RectTransform* UIManager::createLayerParent(const std::string& name) {
    if (Extension::isNullOrEmpty(name)) {
        Log::error("name is null");
        return nullptr;
    }
    GameObject* o = GameObject::createRect(name);
    auto* rt = static_cast<engine::RectTransform*>(o->transform());
    rt->setParent(root.get(), false);
    // Each new layer becomes the first child. Created as Top, Middle, Bottom, they end up as
    // Bottom, Middle, Top, and later siblings are drawn over earlier ones.
    rt->setAsFirstSibling();
    // Anchors at the parent's corners with zero offsets make the layer fill its parent at any
    // size.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setOffsetMin({0, 0});
    rt->setOffsetMax({0, 0});
    rt->setLocalScale({1, 1, 1});
    return rt;
}

GameObject* UIManager::get(const std::string& name) const {
    if (Extension::isNullOrEmpty(name)) {
        Log::error("name is null");
        return nullptr;
    }
    // add files panels under key 1, so that is the list to search.
    auto it = uis.find(1);
    if (it == uis.end()) return nullptr;
    for (const auto& r : it->second)
        if (r && r->name() == name) return r.get();
    return nullptr;
}

bool UIManager::isOpening(const std::string& name) const {
    return std::find(opening.begin(), opening.end(), name) != opening.end();
}

void UIManager::show(const std::string& name, LuaCallBack luaCallBack) { open(name, std::move(luaCallBack), false); }

void UIManager::showSync(const std::string& name, LuaCallBack luaCallBack) { open(name, std::move(luaCallBack), true); }

void UIManager::open(const std::string& name, LuaCallBack luaCallBack, bool sync) {
    if (Extension::isNullOrEmpty(name)) {
        Log::error("name is null");
        return;
    }
    // An existing panel is raised again instead of loaded. luaCallBack runs only from completed,
    // so not in this case.
    if (GameObject* panel = get(name)) {
        addProxy(panel);
        return;
    }
    if (isOpening(name)) {
        Log::info("此面板正在被打开：name:" + name);
        return;
    }
    opening.push_back(name);
    // Numbers each attempt. Show, close and show again give, say, requests 1 and 2; if load 1
    // arrives late, the stored 2 does not match and completed drops it. Recorded before loading
    // starts, because a synchronous load may call done at once.
    const uint64_t request = m_Requests[name] = ++m_LastRequest;
    UIResource* loader = UIResource::instance.get();
    engine::Ref<UIManager> self(this);
    auto done = [self, name, request, cb = std::move(luaCallBack), sync](std::shared_ptr<engine::assets::Template> t) {
        // The Ref gives null if the manager was destroyed while the panel loaded, and the result
        // is then dropped.
        if (UIManager* m = self.get()) m->completed(name, request, cb, sync, t);
    };
    if (!loader) {
        Log::error("UIManager: no UIResource to load panel " + name);
        return done(nullptr);
    }
    if (sync) loader->loadPanelSync(name, done);
    else loader->loadPanel(name, done);
}

void UIManager::completed(const std::string& name, uint64_t request, const LuaCallBack& luaCallBack, bool sync,
                          const std::shared_ptr<engine::assets::Template>& panel) {
    if (!panel) {
        Log::info("面板并不存在！:" + name);
        return;
    }
    if (get(name)) return;
    auto current = m_Requests.find(name);
    if (!isOpening(name) || current == m_Requests.end() || current->second != request) {
        Log::info((sync ? "此面板已经被终结：name:" : "此面板已经被终结:  name:") + name);
        return;
    }
    // Both records go before the callback runs, so a callback that closes or shows this panel
    // finds the load finished.
    m_Requests.erase(current);
    opening.erase(std::find(opening.begin(), opening.end(), name));
    GameObject* instance = panel->instantiate(root.get());
    // get and close search by this name, so it is set before the panel is stored.
    instance->setName(name);
    add(instance);
    addProxy(instance);
    if (luaCallBack) luaCallBack();
}

void UIManager::add(GameObject* go) {
    if (!go) {
        Log::error("go is null");
        return;
    }
    uis[1].emplace_back(go);
}

void UIManager::addProxy(GameObject* go) {
    if (!go) {
        Log::info("ui is null");
        return;
    }
    go->transform()->setParent(layerParents[size_t(layerOf(go))].get(), false);
    // Puts the panel over the others of its own layer; the order of the layers does not change.
    go->transform()->setAsLastSibling();
    go->setActive(true);
    // Reached again when an open panel is shown once more, hence the test against a second proxy.
    if (!go->getComponent<UIProxy>()) go->addComponent<UIProxy>();
}

void UIManager::close(const std::string& name) {
    if (Extension::isNullOrEmpty(name)) {
        Log::error("name is null");
        return;
    }
    for (auto& [key, list] : uis) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r && r->name() == name; });
        if (it == list.end()) continue;
        // Taken before the erase, which invalidates the iterator.
        GameObject* go = it->get();
        list.erase(it);
        engine::destroy(go);
        if (UIResource* loader = UIResource::instance.get()) loader->unloadPanel(name);
    }
    // Also cancels a load in progress: completed no longer finds the name in opening and discards
    // the result.
    if (auto it = std::find(opening.begin(), opening.end(), name); it != opening.end()) opening.erase(it);
}

void UIManager::closeAll() {
    opening.clear();
    // A copy is walked, so a change to uis during destruction cannot invalidate the loop.
    std::vector<engine::Ref<GameObject>> all;
    for (auto& [key, list] : uis) all.insert(all.end(), list.begin(), list.end());
    for (auto& r : all) {
        if (!r) continue;
        // Copied first, because unloadPanel needs the name after the object has been destroyed.
        std::string name = r->name();
        engine::destroy(r.get());
        if (UIResource* loader = UIResource::instance.get()) loader->unloadPanel(name);
    }
    uis.clear();
}

}  // namespace UI
