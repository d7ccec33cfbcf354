/*
 * Passes one registration call on to the review prompt and the FAQ.
 */
#include "lobby/help/HelpDialogs.h"

#include "lobby/help/FAQPopup.h"
#include "lobby/help/ReviewPopup.h"

void HelpDialogs::RegisterTemplates() {
    ReviewPopup::RegisterTemplate();
    FAQPopup::RegisterTemplate();
}
