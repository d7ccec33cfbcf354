/*
 * Registers the hand's template once, with a builder that sets up the effect on the root it is
 * given.
 */
#include "app/widget/UIHandInput.h"

#include "platform/pool/Pools.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;

void UIHandInput::Register() {
    ObjectPool* common = Pools::Create("CommonUI");
    if (common->HasItem(ItemName)) return;
    common->AddItem(ItemName, [](GameObject& root) {
        UIImageEffect::Build(root, "UI", ItemName, {140, 140}, Color(1, 1, 1, 1));
        // Fetched after Build, which prepares the root.
        UIImageEffect* fx = root.GetComponent<UIImageEffect>();
        fx->playOnEnable = true;
        fx->loop = true;
        fx->unscaledTime = true; // lessons may stand the game clock still
        fx->duration = 0.9f;
        // The scale goes from 1.15 down to 0.9, and loop repeats it.
        fx->fromScale = 1.15f;
        fx->toScale = 0.9f;
        fx->peakAlpha = 1;
    }, true);
}
