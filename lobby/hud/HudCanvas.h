#pragma once

namespace drift {
class Transform;
class GameObject;
} // namespace drift

// The persistent canvas's HUD widgets: the top strip (TopHudManager), the bottom bar, the eight
// side-bar slots, the mailbox, the ticket countdown and the fly-in's own boxes (MoneyTransfer),
// and the pooled pieces: "CommonUI" badge and fly-in icons, "LobbyUI" side buttons. Placeholder
// art is drawn from the sprite names.
class HudCanvas {
public:
    // Builds "TopHud" and "MoneyTransfer" under the canvas and wires their references.
    static void Build(drift::Transform& canvas);
    // Adds the pooled templates (idempotent: the pools are created when missing).
    static void RegisterPools();
};
