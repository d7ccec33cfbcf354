/*
 * Registers both options dialogs by name so they can be shown.
 */
#include "lobby/options/OptionDialogs.h"

#include "lobby/options/LanguagePopup.h"
#include "lobby/options/OptionPopup.h"

void OptionDialogs::RegisterTemplates() {
    OptionPopup::RegisterTemplate();
    LanguagePopup::RegisterTemplate();
}
