#pragma once

// The pause dialog's argument: the music and sound volumes a switch restores
// when it is turned on, those of the track's load (the default volume where
// one was 0). The race controller fills it; the dialog (racehud/PausePopup)
// reads it as PausePopup::PopupData.
struct PausePopupData {
    float preMusic = 0;
    float preSound = 0;
};
