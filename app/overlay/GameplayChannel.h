#pragma once
#include <functional>
#include <string>

#include "app/core/SingletonSlots.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/core/Event.h"

// The shape of every gameplay-event channel: a static multicast event of
// (event type, text argument) and a synchronous raise. One channel per owner
// type: the owner derives from GameplayChannel<Owner>, which gives it
// Owner::OnGameplayEvent and Owner::RaiseGameplayEvent, and subscribes its own
// OnGameplayEventReceived while enabled (SubscribeOwner in OnEnable,
// UnsubscribeOwner in OnDisable). Anyone may raise; an event raised while the
// owner is not enabled is lost. The owner's OnGameplayEventReceived must be
// reachable from here (public, or the channel a friend).
//
// The channels exist before their owners are written (GameplayChannels.h names
// them), so raisers can use them already.
template <class Owner>
class GameplayChannel {
public:
    using GameplayEventTypes = PF_GamePlay::GameplayEventTypes;
    using GameplayEventHandler = std::function<void(GameplayEventTypes type, const std::string& arg)>;

    static inline drift::Event<GameplayEventTypes, const std::string&> OnGameplayEvent;

    // Calls every subscriber in subscription order before returning; nothing
    // happens without subscribers.
    static void RaiseGameplayEvent(GameplayEventTypes type, const std::string& arg = "") {
        Track();
        if (OnGameplayEvent.Empty()) return;
        OnGameplayEvent.Invoke(type, arg);
    }

    // The owner's own handler on and off (T is the owner or a class derived from it).
    template <class T>
    static void SubscribeOwner(T* owner) {
        Track();
        OnGameplayEvent.Add(owner, &T::OnGameplayEventReceived);
    }
    template <class T>
    static void UnsubscribeOwner(T* owner) {
        OnGameplayEvent.Remove(owner, &T::OnGameplayEventReceived);
    }

    // Drops every subscriber (test fixtures reset it with the singleton slots).
    static void ResetChannel() { OnGameplayEvent.Clear(); }

private:
    static void Track() {
        static const bool tracked = (SingletonSlots::Track(&ResetChannel), true);
        (void)tracked;
    }
};
