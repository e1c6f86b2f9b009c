#include "platform/ui/event_trigger.h"

#include "platform/engine/log.h"

namespace engine::ui {

void EventTrigger::run(EventTriggerType type, const BaseEventPtr& e) {
    auto entries = triggers;
    for (auto& t : entries)
        if (t && t->eventID == type) t->callback.invoke(e);
}

void EventTrigger::applyFields(const nlohmann::json& f, GameObject* root) {
    auto it = f.find("triggers");
    if (it == f.end()) return;
    if (!it->is_array()) return Log::warning("EventTrigger triggers must be an array on " + name());
    for (const auto& t : *it) {
        auto id = t.is_object() ? t.find("eventID") : t.end();
        if (!t.is_object() || id == t.end() || !id->is_number_integer() || id->get<int64_t>() < 0 || id->get<int64_t>() > 16) {
            Log::warning("EventTrigger entry skipped on " + name() + ": eventID 0..16 expected");
            continue;
        }
        auto entry = std::make_shared<Entry>();
        entry->eventID = static_cast<EventTriggerType>(id->get<int>());
        if (auto cb = t.find("callback"); cb != t.end()) entry->callback.readPersistent(*cb, root, "EventTrigger on " + name());
        triggers.push_back(std::move(entry));
    }
}

}  // namespace engine::ui
