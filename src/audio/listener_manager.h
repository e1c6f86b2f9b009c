// Sorvane::ListenerManager: the default and the custom listener id lists, handed to the sound
// engine only when they changed (Refresh). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/game_object.h"

namespace Sorvane {

class ListenerManager {
public:
    class BaseListenerList {
    public:
        // False for a missing object or an id already listed; else appends and marks changed.
        bool Add(engine::GameObject* gameObj);
        // False for a missing object or an id not listed; else removes and marks changed.
        bool Remove(engine::GameObject* gameObj);
        // False when empty; does not mark changed.
        bool Clear();
        std::vector<std::uint64_t> GetListenerIds() const { return listenerIdList; }
        bool changed = false;

    protected:
        std::vector<std::uint64_t> listenerIdList;
    };
    class DefaultListenerList : public BaseListenerList {
    public:
        void Refresh();
    };
    class CustomListenerList : public BaseListenerList {
    public:
        void Refresh(engine::GameObject* gameObj);
    };

    // Missing object: false. Gives it a SoundPositioning when it has none, then adds it.
    static bool AddListener(engine::GameObject* gameObj, bool isDefaultListener);
    // False when the object is missing or has no SoundPositioning.
    static bool RemoveListener(engine::GameObject* gameObj, bool isDefaultListener);

    static DefaultListenerList& DefaultListeners();
    static CustomListenerList& CustomListeners();
    // Empties both lists (tests; a run keeps them).
    static void reset();
};

}  // namespace Sorvane
