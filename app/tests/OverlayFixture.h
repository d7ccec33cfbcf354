#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/audio/AudioContainer.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/DialogCanvasController.h"
#include "app/overlay/FrameRateSettings.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/SystemToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

// Writes down what the overlay and the message boxes asked of the loading
// screen and the scene switcher.
struct SceneFlowRecorder : SceneFlow {
    std::vector<std::string> calls;
    void DoFadeIn(const std::string& sceneName) override { calls.push_back("DoFadeIn(" + sceneName + ")"); }
    void DoFadeOut() override { calls.push_back("DoFadeOut"); }
    void VSPreloading() override {
        calls.push_back(PF_GamePlay::isLoadingInprogress ? "VSPreloading(loading)" : "VSPreloading");
    }
    void RequestSceneChange(const std::string& scene, float delay) override {
        calls.push_back("RequestSceneChange(" + scene + ", " + std::to_string(static_cast<int>(delay)) + ")");
    }
    void ReloadLogin() override { calls.push_back("ReloadLogin"); }
};

// The world of the overlay: the dialog canvas with the stock message boxes,
// the overlay canvas, the audio container template, a silent audio output and
// a scene-flow recorder on a 1920 x 1080 screen; the process reset before and after.
class OverlayTest : public ServicesTest {
protected:
    using Types = PF_GamePlay::GameplayEventTypes;

    void SetUp() override {
        AppTest::SetUp();
        drift::Canvas::SetScreenSizeOverride({1920, 1080});
        canvas = drift::GameObject::CreateUI("Canvas_UI");
        canvas->AddComponent<drift::Canvas>();
        canvas->SetSurviveSceneLoad();
        manager = DialogRegistry::SetupDialogCanvas(*canvas);
        ToastPopup::RegisterTemplate();
        SystemToastPopup::RegisterTemplate();
        InstanceToastPopup::RegisterTemplate();
        AudioContainer::RegisterTemplate();
        overlayRoot = drift::GameObject::CreateUI("DialogCanvas");
        overlayRoot->SetSurviveSceneLoad();
        overlay = DialogCanvasController::Build(*overlayRoot);
        flow = std::make_shared<SceneFlowRecorder>();
        SceneFlow::SetCurrent(flow);
        drift::Engine::StepFrame();
    }
    // Diagnostic lines kept in memory, off stderr, to read the order of requests.
    static void CaptureTrace() {
        drift::Trace::SetEcho(false);
        drift::Trace::SetEnabled(true);
    }
    // Captured lines that start with one of the prefixes.
    static std::vector<std::string> TraceLines(std::initializer_list<const char*> prefixes) {
        std::vector<std::string> out;
        for (const std::string& line : drift::Trace::Lines())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) out.push_back(line);
        return out;
    }
    static void Raise(Types type, const std::string& arg = "") { DialogCanvasController::RaiseGameplayEvent(type, arg); }
    // Frames with real time moving along (the fake clock stands still otherwise).
    void StepReal(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(drift::Time::fixedStep());
            drift::Engine::StepFrame();
        }
    }
    bool IsOpen(const std::string& name) const {
        const auto& stack = manager->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    template <class T>
    T* Dialog(const std::string& name) const {
        drift::GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }

    drift::GameObject* canvas = nullptr;
    KelDialogManager* manager = nullptr;
    drift::GameObject* overlayRoot = nullptr;
    DialogCanvasController* overlay = nullptr;
    std::shared_ptr<SceneFlowRecorder> flow;
};
