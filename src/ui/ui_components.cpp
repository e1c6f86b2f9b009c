/*
 * Fills the engine's component registry with the interface toolkit's types and then the panel
 * framework's, in one run per process. A component type that templates or scripts are to create by
 * name through this list needs its own line in the lambda and its header among the includes.
 */
#include "ui/ui_components.h"

#include <mutex>

#include "platform/engine/component_registry.h"
#include "platform/ui/ui_components.h"
#include "ui/behaviour_components.h"
#include "ui/custom_position.h"
#include "ui/event_trigger_listener.h"
#include "ui/input_components.h"
#include "ui/link_image_text.h"
#include "ui/list_view.h"
#include "ui/overlap_checker.h"
#include "ui/panel_tween.h"
#include "ui/pointer_listeners.h"
#include "ui/press_input.h"
#include "ui/radar_graph.h"
#include "ui/sprite_recorder.h"
#include "ui/tab_control.h"
#include "ui/ui_coordinate_convertor.h"
#include "ui/ui_gallery.h"
#include "ui/ui_marker.h"
#include "ui/ui_proxy.h"
#include "ui/vantor_gui_sprite_animation.h"

namespace UI {

void registerUIComponents() {
    // One flag serves all callers. A thread that calls during the first run waits until the list
    // is complete; if the lambda throws, the flag stays unset and the next call goes through the
    // list again.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ui::registerComponents();
        auto& r = engine::ComponentRegistry::instance();
        r.add<UIProxy>();
        r.add<UIRefresh>();
        r.add<UICoordinateConvertor>();
        r.add<EventTriggerListener>();
        r.add<UIEventListener>();
        r.add<ClickListener>();
        r.add<DragListener>();
        // Inside namespace UI, the prefix Component:: means UI::Component, not engine::Component.
        // TabControl below has no prefix because it is a global type.
        r.add<Component::PressChecker>();
        r.add<Component::PressButton>();
        r.add<HideGameObject>();
        r.add<keepSibling>();
        r.add<RadarGraph>();
        r.add<Component::ListView::ListView>();
        r.add<Component::ListView::CycleListView>();
        r.add<Component::MirrorChecker>();
        r.add<UIGallery>();
        r.add<UIGalleryItem>();
        r.add<Component::DragDeltaChecker>();
        r.add<Component::StoppableDragDeltaChecker>();
        r.add<Component::DragFollower>();
        r.add<Component::PressHoldButton>();
        r.add<Component::RotateChecker>();
        r.add<Component::TimerButton>();
        r.add<UIMarker>();
        r.add<ImageRecorder>();
        r.add<SpriteStateRecorder>();
        r.add<UIFilter>();
        r.add<TabControl>();
        r.add<Component::PageControl>();
        r.add<Component::OverlapChecker>();
        // TweenBase is not listed: its getTweener() is pure virtual, so it cannot be instantiated.
        r.add<TweenAlpha>();
        r.add<TweenColor>();
        r.add<TweenPosition>();
        r.add<TweenRotation>();
        r.add<TweenScale>();
        r.add<PanelTween>();
        r.add<MaskPanelTween>();
        r.add<CustomPosition>();
        r.add<CustomPositionSetter>();
        r.add<LinkImageText>();
        r.add<VantorGUISpriteAnimation>();
    });
}

}  // namespace UI
