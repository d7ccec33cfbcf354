/*
 * Traces the text before it looks for a registered dialog manager, so without one the line is
 * still logged.
 */
#include "tools/bots/BotToast.h"

#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "platform/trace/Trace.h"

namespace bot_tools {

void Toast(const std::string& text) {
    drift::Trace::Line("toast: " + text);
    if (KelDialogManager* manager = KelDialogManager::Registered())
        manager->DoShow(InstanceToastPopup::DialogName, text, true);
}

} // namespace bot_tools
