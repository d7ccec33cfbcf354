#pragma once

// The tutorial race scene "ScKVD_Tutorial": which scripted race it carries (the touch tutorial
// by default, the intro movie when asked), its prompt templates, and the developer start that
// sets the race state as the lobby's tutorial button does and requests the scene.
class TutorialRaceScene {
public:
    enum class Script { Touch, Movie };
    static inline Script script = Script::Touch;

    // Installs the scene's controller maker and registers the prompt dialogs.
    static void Register();
    // Tutorial race, one lap, no competitor; then the scene behind the versus cover.
    static void Start(Script which);
    // `drift --tutorial-race touch|movie`: once the main lobby has been shown for a second, Start.
    static void BeginFromCommandLine(Script which);
};
