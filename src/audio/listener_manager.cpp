/*
 * Keeps two process-wide lists of listener ids and passes them to the sound engine on request.
 * AddListener and RemoveListener pick a list by flag and edit it through the shared base class,
 * which marks it changed on success. Nothing reaches the engine until the matching Refresh runs,
 * so several edits cost one call.
 */
#include "audio/listener_manager.h"

#include <algorithm>

#include "audio/sound_object.h"
#include "platform/sound/sound_engine.h"

namespace Sorvane {

namespace sound = engine::sound;

bool ListenerManager::BaseListenerList::Add(engine::GameObject* gameObj) {
    if (!gameObj) return false;
    std::uint64_t id = sound::SoundEngine::current().objectId(gameObj);
    // Each id is listed at most once, so a single Remove is enough to take an object out however
    // often it was added.
    if (std::find(listenerIdList.begin(), listenerIdList.end(), id) != listenerIdList.end()) return false;
    listenerIdList.push_back(id);
    changed = true;
    return true;
}

bool ListenerManager::BaseListenerList::Remove(engine::GameObject* gameObj) {
    if (!gameObj) return false;
    std::uint64_t id = sound::SoundEngine::current().objectId(gameObj);
    auto it = std::find(listenerIdList.begin(), listenerIdList.end(), id);
    if (it == listenerIdList.end()) return false;
    listenerIdList.erase(it);
    changed = true;
    return true;
}

bool ListenerManager::BaseListenerList::Clear() {
    if (listenerIdList.empty()) return false;
    listenerIdList.clear();
    return true;
}

// Sends the whole list, not the difference: adding ids 5 and 8 and then refreshing makes one call
// with both. A second Refresh without an edit in between sends nothing.
void ListenerManager::DefaultListenerList::Refresh() {
    if (!changed) return;
    changed = false;
    sound::SoundEngine::current().setDefaultListeners(listenerIdList);
}

// The list goes to the one emitter passed in, while the default list has no emitter.
void ListenerManager::CustomListenerList::Refresh(engine::GameObject* gameObj) {
    if (!changed) return;
    changed = false;
    sound::SoundEngine::current().setListeners(gameObj, listenerIdList);
}

bool ListenerManager::AddListener(engine::GameObject* gameObj, bool isDefaultListener) {
    if (!gameObj) return false;
    if (!gameObj->getComponent<SoundPositioning>()) gameObj->addComponent<SoundPositioning>();
    return isDefaultListener ? DefaultListeners().Add(gameObj) : CustomListeners().Add(gameObj);
}

// The SoundPositioning stays on the object after removal, whether or not AddListener put it there.
bool ListenerManager::RemoveListener(engine::GameObject* gameObj, bool isDefaultListener) {
    if (!gameObj || !gameObj->getComponent<SoundPositioning>()) return false;
    return isDefaultListener ? DefaultListeners().Remove(gameObj) : CustomListeners().Remove(gameObj);
}

ListenerManager::DefaultListenerList& ListenerManager::DefaultListeners() {
    static DefaultListenerList l;
    return l;
}

ListenerManager::CustomListenerList& ListenerManager::CustomListeners() {
    static CustomListenerList l;
    return l;
}

// The new lists start unmarked, so a Refresh right after this sends nothing.
void ListenerManager::reset() {
    DefaultListeners() = DefaultListenerList{};
    CustomListeners() = CustomListenerList{};
}

}  // namespace Sorvane
