/*
 * Converts the audio components' typed fields to and from JSON, and registers those components.
 * The field overloads hand a reader and a writer for their type to engine::FieldIO through one
 * helper, and the writers use the keys the readers look for. For a whole reference, record or
 * list, an absent key leaves the field alone and a wrong type throws FormatError. New values are
 * built aside and assigned last, so a throw leaves the old value in place.
 */
#include "audio/audio_fields.h"

#include <mutex>

#include "audio/anim_sound.h"
#include "audio/button_sound.h"
#include "audio/default_audio_listener.h"
#include "audio/effect_sound.h"
#include "audio/global_sound_obj.h"
#include "audio/menu_sound.h"
#include "audio/set_state.h"
#include "audio/sound_banks.h"
#include "audio/sound_object.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/errors.h"
#include "platform/sound/sound_components.h"

namespace Sorvane::audio_fields {

using nlohmann::json;
namespace ef = engine::fields;

namespace {

const json* find(const json& f, const char* key) { return ef::find(f, key); }

void expectObject(const json& v, const char* key) {
    if (!v.is_object()) throw engine::FormatError(std::string("field ") + key + " must be an object");
}

void fill(const json& v, AudioBaseType& t) {
    ef::read(v, "ID", t.ID);
    ef::read(v, "name", t.name);
    // Absent and null both mean no linked reference; the stored ID and name are then all the
    // object has.
    if (const json* r = find(v, "reference"); r && !r->is_null()) {
        expectObject(*r, "reference");
        auto ref = std::make_shared<engine::sound::EventReference>();
        if (const json* id = find(*r, "id")) {
            // Rejects what would not fit the 32-bit id: -1 and 1.0 fail the unsigned test,
            // 4294967296 fails the range test, and 4294967295 is still accepted.
            if (!id->is_number_unsigned() || id->get<std::uint64_t>() > 0xffffffffu)
                throw engine::FormatError("field id must be a uint32");
            ref->id = static_cast<std::uint32_t>(id->get<std::uint64_t>());
        }
        ef::read(*r, "name", ref->name);
        // An EventReference is made for states and banks too, because the setter keeps no other
        // kind.
        t.ObjectReference(ref);
    }
}

void fill(const json& v, AudioBaseGroupType& t) {
    // The cast selects the base overload; without it this function would call itself without end.
    fill(v, static_cast<AudioBaseType&>(t));
    ef::read(v, "groupID", t.groupID);
    ef::read(v, "groupName", t.groupName);
}

// Null clears the pointer. Otherwise a new object replaces the old one rather than changing it, so
// anyone else sharing the old object sees no difference. The type of T chooses the fill overload,
// which is how a State also gets its group fields.
template <class T>
void reference(const json& f, const char* key, std::shared_ptr<T>& out) {
    const json* v = find(f, key);
    if (!v) return;
    if (v->is_null()) return out.reset();
    expectObject(*v, key);
    auto t = std::make_shared<T>();
    fill(*v, *t);
    out = std::move(t);
}

TriggerOn trigger(const json& v) {
    int t = 0;
    ef::read(v, "trigger", t);
    // Checked while still an int, so that 2 is rejected here and TriggerOn only ever receives 0 or
    // 1.
    if (t != 0 && t != 1) throw engine::FormatError("field trigger must be 0 or 1");
    return static_cast<TriggerOn>(t);
}

// The unnamed pointer is a tag: list passes a null of the element type, and that type alone picks
// the record overload. It must not be dereferenced.
std::shared_ptr<MenuSoundParam> record(const json& v, MenuSoundParam*) {
    auto p = std::make_shared<MenuSoundParam>();
    p->trigger = trigger(v);
    reference(v, "audioEvent", p->audioEvent);
    return p;
}
std::shared_ptr<StateParam> record(const json& v, StateParam*) {
    auto p = std::make_shared<StateParam>();
    p->trigger = trigger(v);
    reference(v, "state", p->state);
    return p;
}
std::shared_ptr<SoundBankParam> record(const json& v, SoundBankParam*) {
    auto p = std::make_shared<SoundBankParam>();
    ef::read(v, "load", p->load);
    ef::read(v, "unload", p->unload);
    reference(v, "bank", p->bank);
    return p;
}

// Unlike a reference, a list does not accept null, only an array. Null elements are kept as null
// pointers so the others keep their positions: [a, null, b] gives three entries. One bad element
// throws before the swap, leaving the whole old list.
template <class P>
void list(const json& f, const char* key, std::vector<std::shared_ptr<P>>& out) {
    const json* v = find(f, key);
    if (!v) return;
    if (!v->is_array()) throw engine::FormatError(std::string("field ") + key + " must be an array");
    std::vector<std::shared_ptr<P>> items;
    for (const json& e : *v) {
        if (e.is_null()) {
            items.push_back(nullptr);
            continue;
        }
        expectObject(e, key);
        items.push_back(record(e, static_cast<P*>(nullptr)));
    }
    out = std::move(items);
}

}  // namespace

// Plain overloads give callers outside a way in, while the template stays private to this source.
void readReference(const json& f, const char* key, std::shared_ptr<AudioEvent>& out) { reference(f, key, out); }
void readReference(const json& f, const char* key, std::shared_ptr<State>& out) { reference(f, key, out); }
void readReference(const json& f, const char* key, std::shared_ptr<Bank>& out) { reference(f, key, out); }

// Follows the same rules as reference: absent keeps, null clears, and an object replaces the whole
// record.
void readRecord(const json& f, const char* key, std::shared_ptr<EffectSoundParam>& out) {
    const json* v = find(f, key);
    if (!v) return;
    if (v->is_null()) return out.reset();
    expectObject(*v, key);
    auto p = std::make_shared<EffectSoundParam>();
    p->trigger = trigger(*v);
    reference(*v, "audioEvent", p->audioEvent);
    ef::read(*v, "stop", p->stop);
    out = std::move(p);
}

void readList(const json& f, const char* key, std::vector<std::shared_ptr<MenuSoundParam>>& out) { list(f, key, out); }
void readList(const json& f, const char* key, std::vector<std::shared_ptr<StateParam>>& out) { list(f, key, out); }
void readList(const json& f, const char* key, std::vector<std::shared_ptr<SoundBankParam>>& out) { list(f, key, out); }

namespace {

json write(const AudioBaseType& t) {
    json j{{"ID", t.ID}, {"name", t.name}};
    // The dynamic cast lets one writer serve plain and group types through the base reference. The
    // comma joins both assignments under the if, so neither group key is written for a plain type.
    if (auto* g = dynamic_cast<const AudioBaseGroupType*>(&t)) j["groupID"] = g->groupID, j["groupName"] = g->groupName;
    // The key is left out when there is no reference, which fill reads the same way as null.
    if (auto r = t.ObjectReference()) j["reference"] = {{"id", r->id}, {"name", r->name}};
    return j;
}

template <class T>
json write(const std::shared_ptr<T>& t) {
    // An empty pointer is written as JSON null, which the reader turns back into an empty pointer.
    return t ? write(static_cast<const AudioBaseType&>(*t)) : json();
}

json write(const MenuSoundParam& p) {
    // The JSON library makes an object from a braced list when each element is a pair starting
    // with a string; keep that shape, or an array comes out.
    return {{"trigger", static_cast<int>(p.trigger)}, {"audioEvent", write(p.audioEvent)}};
}
json write(const StateParam& p) { return {{"trigger", static_cast<int>(p.trigger)}, {"state", write(p.state)}}; }
json write(const SoundBankParam& p) { return {{"load", p.load}, {"unload", p.unload}, {"bank", write(p.bank)}}; }
json write(const EffectSoundParam& p) {
    return {{"trigger", static_cast<int>(p.trigger)}, {"audioEvent", write(p.audioEvent)}, {"stop", p.stop}};
}

template <class P>
json writeList(const std::vector<std::shared_ptr<P>>& list) {
    // Must start as an array: a default json is null, so an empty list would be written as null,
    // which list rejects on reading.
    json a = json::array();
    for (auto& p : list) a.push_back(p ? write(*p) : json());
    return a;
}

// One field through the readers above: a bad value rejects that field alone.
template <class T, class Read>
void through(engine::FieldIO& io, const char* key, T& value, Read read, std::function<json()> writeOut) {
    // FieldIO hands over the bare value, but the readers look a value up by key, so it is wrapped
    // in an object with that one key. The lambda captures this function's parameters by reference
    // and so is usable only until this call returns.
    io.custom(
        key,
        [&](const json& v) {
            json one = json::object();
            one[key] = v;
            read(one, key, value);
        },
        writeOut);
}

}  // namespace

void field(engine::FieldIO& io, const char* key, std::shared_ptr<AudioEvent>& v) {
    through(
        io, key, v, [](const json& f, const char* k, auto& out) { readReference(f, k, out); },
        [&] { return write(v); });
}
void field(engine::FieldIO& io, const char* key, std::shared_ptr<EffectSoundParam>& v) {
    // The null test is needed on writing because the record writer takes an object, not a pointer.
    through(
        io, key, v, [](const json& f, const char* k, auto& out) { readRecord(f, k, out); },
        [&] { return v ? write(*v) : json(); });
}
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<MenuSoundParam>>& v) {
    through(
        io, key, v, [](const json& f, const char* k, auto& out) { readList(f, k, out); }, [&] { return writeList(v); });
}
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<StateParam>>& v) {
    through(
        io, key, v, [](const json& f, const char* k, auto& out) { readList(f, k, out); }, [&] { return writeList(v); });
}
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<SoundBankParam>>& v) {
    through(
        io, key, v, [](const json& f, const char* k, auto& out) { readList(f, k, out); }, [&] { return writeList(v); });
}

}  // namespace Sorvane::audio_fields

namespace Sorvane {

// Can be called repeatedly, as AudioCtrl does in each awake; the flag lets the registrations run
// once per process. A new audio component type needs its own add line here.
void registerAudioComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::sound::registerComponents();
        auto& r = engine::ComponentRegistry::instance();
        r.add<SoundObject>();
        r.add<SoundPositioning>();
        r.add<GlobalSoundObj>();
        r.add<DefaultAudioListener>();
        r.add<AnimSound2D>();
        r.add<AnimSound3D>();
        r.add<EffectSound2D>();
        r.add<EffectSound3D>();
        r.add<MenuSound>();
        r.add<SetState>();
        r.add<SoundBanks>();
        r.add<ButtonSound>();
        r.add<ToggleSound>();
    });
}

}  // namespace Sorvane
