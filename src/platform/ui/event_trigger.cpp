/*
 * Runs the configured callbacks for an incoming event and converts the entries to and from JSON.
 * The handlers in the header all end in run, which filters triggers by event type.
 */
#include "platform/ui/event_trigger.h"

#include "platform/engine/log.h"

namespace engine::ui {

void EventTrigger::run(EventTriggerType type, const BaseEventPtr& e) {
    // Iterates over a copy, so a callback may add or remove triggers; the shared pointers keep the
    // running entry alive.
    auto entries = triggers;
    for (auto& t : entries)
        if (t && t->eventID == type) t->callback.invoke(e);
}

void EventTrigger::fields(FieldIO& io) {
    io.custom(
        "triggers",
        [this, &io](const nlohmann::json& v) {
            if (!v.is_array()) throw FormatError("field triggers must be an array");
            for (const auto& t : v) {
                auto id = t.is_object() ? t.find("eventID") : t.end();
                // The range test makes the cast to EventTriggerType below valid; a bad entry is
                // skipped with a warning, and the rest still load.
                if (!t.is_object() || id == t.end() || !id->is_number_integer() || id->get<int64_t>() < 0 ||
                    id->get<int64_t>() > 16) {
                    Log::warning("EventTrigger entry skipped on " + name() + ": eventID 0..16 expected");
                    continue;
                }
                auto entry = std::make_shared<Entry>();
                entry->eventID = static_cast<EventTriggerType>(id->get<int>());
                if (auto cb = t.find("callback"); cb != t.end())
                    entry->callback.readPersistent(*cb, io.root(), "EventTrigger on " + name());
                // Appends to whatever triggers already holds.
                triggers.push_back(std::move(entry));
            }
        },
        [this] {
            nlohmann::json a = nlohmann::json::array();
            for (auto& e : triggers)
                if (e)
                    a.push_back(
                        {{"eventID", static_cast<int>(e->eventID)}, {"callback", e->callback.persistentSource()}});
            return a;
        });
}

}  // namespace engine::ui
