#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/input/KeyCode.h"

namespace drift {
class InputField;
class Text;
} // namespace drift

// The in-game developer console panel ("Prefabs/Debug/DeveloperConsole"): a command line and
// the newest lines of the registry's output over the game. F1 shows and hides it; Return runs the
// typed line (ConsoleRegistry::Execute) and clears the field. It starts hidden.
class DeveloperConsole : public drift::Component {
public:
    static constexpr int kShownLines = 14;
    static constexpr drift::KeyCode kToggleKey = drift::KeyCode::F1;

    drift::GameObject* _panel = nullptr;
    drift::InputField* _input = nullptr;
    drift::Text* _textOutput = nullptr;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    bool IsShown() const;
    void Show(bool shown);
    // Runs the line and clears the field.
    void Submit(const std::string& line);
    // The output list's newest lines into the label.
    void Refresh();

    // The console's template (over the debug widgets' plain one) and the developer commands,
    // each once. Developer builds call it at start.
    static void Register();
    // Spawns the panel under `parent` (DevelopmentController::DoSpawnConsoleTool).
    static void Open(drift::Transform* parent);

private:
    drift::Subscription _submit;
    std::size_t _shownOutput = static_cast<std::size_t>(-1);
    std::string _shownLast;
    bool _refocus = false;
};
