#pragma once
#include <functional>

#include "platform/core/Core.h"

// The title scene's login panel: a platform button (Google or Game Center caption) and a guest
// button. Loaded over frames from "Prefabs/UI/PanelLogin".
class PanelLogin : public drift::Component {
public:
    enum class PanelType : int { Google = 0, GameCenter = 1 };
    static constexpr const char* TEMPLATE = "Prefabs/UI/PanelLogin";

    drift::Ref<drift::GameObject> _goGoogle;
    drift::Ref<drift::GameObject> _goGameCenter;
    drift::Ref<drift::GameObject> _goButtonGoogle;
    drift::Ref<drift::GameObject> _goButtonGameCenter;
    drift::Ref<drift::GameObject> _rtContents;

    // Loads the panel under `parent`; when it arrives: placed at zero, size (1, 1) added to its
    // anchors, shown with the caption of `panelType` and the two actions.
    static void DoSpawn(PanelType panelType, std::function<void()> onPlatform, std::function<void()> onGuest,
                        drift::Transform* parent);
    void DoShow(PanelType panelType, std::function<void()> onPlatform, std::function<void()> onGuest);

    // The body pops in (0.001, 0.5) → 1 over 0.3 s, out-back, unscaled time.
    void OnEnable() override;
    // Both platform buttons run the platform action (Google sign-in whatever the caption).
    void OnClickPlatform();
    void OnClickGuest();

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    std::function<void()> _onPlatform;
    std::function<void()> _onGuest;
};
