#pragma once
#include <string>

// The tools' progress toasts: the transient toast "InstanceToastPopup" with the
// literal text, and the same line on the trace (a headless run reads it there).
namespace bot_tools {
void Toast(const std::string& text);
} // namespace bot_tools
