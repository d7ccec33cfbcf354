/*
 * Writes a slider's value into the label, if there is one.
 */
#include "app/widget/SlideText.h"

#include "platform/time/NumberFormat.h"

void SlideText::OnChangeText(float value) {
    if (_text) _text->text = drift::NumberFormat::General(value);
}
