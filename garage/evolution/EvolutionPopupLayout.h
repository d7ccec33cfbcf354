#pragma once
#include "platform/core/Core.h"

// The layout of the creation and evolution dialog ("EvolutionPopup", whose behaviour is the
// shared app/store class), registered with the garage's templates.
namespace EvolutionPopupLayout {
void Build(drift::GameObject& root);
void RegisterTemplate();
} // namespace EvolutionPopupLayout
