// UI::UIManager: the one manager of script-driven panels, on its own object "UI.UIManager". When
// created it takes the scene's "UIRoot" (its canvas, a coordinate converter on it), the root
// template "ScriptPrefab/UA/ua_default.prefab" instantiated under it (else UIRoot itself), and
// makes the layer parents Bottom, Middle, Top (first to last child) stretched over that root.
// A panel is the instance of its template, named after it and placed on the layer of its tag
// ("UITop", "UIBottom", else Middle), with a UIProxy. Lines go to the platform log. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vantor_singleton.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/runtime/errors.h"
#include "platform/ui/canvas.h"

namespace UI {

class UIManager : public VantorSingleton<UIManager> {
public:
    enum LayerType { Top = 0, Middle = 1, Bottom = 2, Count = 3 };
    // A function of the scripts, called with no arguments.
    using LuaCallBack = std::function<void()>;

    engine::Ref<engine::ui::Canvas> Canvas;
    engine::Ref<engine::Transform> root;
    std::array<engine::Ref<engine::RectTransform>, Count> layerParents;
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> uis;
    std::vector<std::string> opening;

    engine::GameObject* get(const std::string& name) const;
    bool isShow(const std::string& name) const { return get(name) != nullptr; }
    void show(const std::string& name, LuaCallBack luaCallBack = nullptr);
    void showSync(const std::string& name, LuaCallBack luaCallBack = nullptr);
    void close(const std::string& name);
    void closeAll();

    void add(engine::GameObject* go);
    void addProxy(engine::GameObject* go);
    engine::RectTransform* createLayerParent(const std::string& name);
    engine::Transform* _tryLoadUA(const std::string& name, engine::Transform* parent);

    // Retired: each throws NotSupportedError.
    engine::GameObject* showUI(const std::string& name) { retired(name); }
    engine::GameObject* hideUI(const std::string& name) { retired(name); }
    void showErrorCode(const std::string& name) { retired(name); }
    engine::GameObject* showUIByLayer(const std::string& name, LayerType) { retired(name); }
    template <class T>
    T* getUI(const std::string& name) {
        retired(name);
    }
    void onClose(const std::string& name) { retired(name); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    [[noreturn]] static void retired(const std::string& name) {
        throw engine::NotSupportedError("2017.10.26-log:该接口已经失效。请更改调用方式  " + name);
    }
    void open(const std::string& name, LuaCallBack luaCallBack, bool sync);
    void completed(const std::string& name, uint64_t request, const LuaCallBack& luaCallBack, bool sync,
                   const std::shared_ptr<engine::assets::Template>& panel);
    bool isOpening(const std::string& name) const;

    // The load each opening name waits for: a completion of an earlier, cancelled one is ended.
    std::map<std::string, uint64_t> m_Requests;
    uint64_t m_LastRequest = 0;
};

}  // namespace UI
