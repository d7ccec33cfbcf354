#pragma once

// The pointing hand of the lessons, "FX_UI_HandInput" in "CommonUI": a pulsing UI image effect
// spawned under whatever a lesson points at (the stat panel's buttons, the loot-box screens).
namespace UIHandInput {
inline constexpr const char* ItemName = "FX_UI_HandInput";
// Adds the template to "CommonUI" (made if missing); a second call changes nothing.
void Register();
} // namespace UIHandInput
