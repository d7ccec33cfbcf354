/*
 * Builds the console panel in code and connects it to the command registry. BuildPanel hands the
 * panel, the output label and the input field to the component; Start then subscribes to the
 * field, so a submitted line goes through Submit to ConsoleRegistry::Execute. Refresh copies the
 * registry's newest output into the label, and Update repeats it while the panel shows, so lines
 * printed outside the console appear too.
 */
#include "tools/console/DeveloperConsole.h"

#include "platform/input/Input.h"
#include "platform/ui/UI.h"
#include "tools/console/ConsoleRegistry.h"
#include "tools/console/DebugCommands.h"
#include "tools/debug/DebugWidgets.h"

using namespace drift;

namespace {

// The pivot is the top left corner, so a negative y in `pos` moves down. Where the anchors
// stretch, `size` is added to the parent's width: x 12 with width -24 leaves 12 units free on both
// sides.
RectTransform* AddRect(Transform& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                       Vector2 size) {
    RectTransform* rt = GameObject::CreateUI(name, &parent)->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0, 1};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

void BuildPanel(GameObject& root) {
    root.AddComponent<Canvas>()->sortOrder = 30001;
    // The component sits on the root and not on the panel, which is switched off while hidden:
    // Update has to keep running to see the toggle key.
    auto* console = root.AddComponent<DeveloperConsole>();
    RectTransform* panel = AddRect(root.transform(), "Panel", {0, 1}, {1, 1}, {0, 0}, {0, 520});
    panel->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    console->_panel = panel->gameObject();

    RectTransform* output = AddRect(*panel, "Output", {0, 1}, {1, 1}, {12, -8}, {-24, 440});
    console->_textOutput = output->gameObject()->AddComponent<Text>();
    console->_textOutput->fontSize = 22;
    console->_textOutput->color = Color::white();
    console->_textOutput->alignment = TextAnchor::UpperLeft;

    RectTransform* line = AddRect(*panel, "CommandLine", {0, 1}, {1, 1}, {8, -464}, {-16, 48});
    line->gameObject()->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
    console->_input = line->gameObject()->AddComponent<InputField>();
    RectTransform* typed = AddRect(*line, "Text", {0, 0}, {1, 1}, {8, 0}, {-16, 0});
    typed->pivot = {0, 0.5f};
    Text* text = typed->gameObject()->AddComponent<Text>();
    text->fontSize = 24;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleLeft;
    console->_input->textComponent = text;
    panel->gameObject()->SetActive(false); // hidden until the toggle key
}

} // namespace

void DeveloperConsole::Start() {
    if (_input) _submit = _input->onSubmit.Subscribe([this](const std::string& line) { Submit(line); });
}

void DeveloperConsole::OnDestroy() { _submit.Reset(); }

void DeveloperConsole::Update() {
    if (Input::GetKeyDown(kToggleKey)) Show(!IsShown());
    if (!IsShown()) return;
    // The field gives up its focus after a submit; the next line is typed at once.
    if (_refocus && _input && !_input->isFocused()) _input->ActivateInputField();
    _refocus = false;
    Refresh();
}

bool DeveloperConsole::IsShown() const { return _panel && _panel->activeSelf(); }

void DeveloperConsole::Show(bool shown) {
    if (!_panel) return;
    _panel->SetActive(shown);
    if (shown) {
        Refresh();
        if (_input) _input->ActivateInputField();
    }
}

void DeveloperConsole::Submit(const std::string& line) {
    ConsoleRegistry::Instance().Execute(line);
    if (_input) _input->SetTextWithoutNotify("");
    _refocus = true;
    Refresh();
}

void DeveloperConsole::Refresh() {
    if (!_textOutput) return;
    const auto& output = ConsoleRegistry::Instance().Output();
    const std::string last = output.empty() ? "" : output.back();
    // _shownOutput starts at the largest size_t, so the first call fills the label even from an
    // empty list; later calls with the same count and last line build no text.
    if (output.size() == _shownOutput && last == _shownLast) return;
    _shownOutput = output.size();
    _shownLast = last;
    std::string text;
    // With 20 lines the loop starts at 6 and shows 14; comparing first keeps the unsigned
    // subtraction from wrapping on a shorter list.
    const std::size_t first = output.size() > kShownLines ? output.size() - kShownLines : 0;
    for (std::size_t i = first; i < output.size(); ++i) {
        if (!text.empty()) text += "\n";
        text += output[i];
    }
    _textOutput->text = text;
}

void DeveloperConsole::Register() {
    Resources::RegisterTemplate(DevelopmentController::kConsoleTool, &BuildPanel, true);
    ConsoleRegistry& registry = ConsoleRegistry::Instance();
    // AddMin stands for the whole set: once it is found, the commands are not registered again.
    if (!registry.Find("AddMin")) DebugCommands::Register(registry);
}

void DeveloperConsole::Open(Transform* parent) { DevelopmentController::DoSpawnConsoleTool(parent); }
