/*
 * Plays a pooled effect and books its return at once; without the pool nothing happens.
 */
#include "garage/TicketUseEffect.h"

#include "platform/pool/Pools.h"

void TicketUseEffect::TicketUse(drift::Transform* parent) {
    if (!drift::Pools::PoolExists(Pool)) return;
    if (drift::GameObject* fx = drift::Pools::Spawn(Pool, Item, parent)) drift::Pools::Despawn(fx, 0.8f);
}
