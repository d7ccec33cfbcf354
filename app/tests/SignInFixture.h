#pragma once
#include <filesystem>

#include "BridgeFixture.h"
#include "app/audio/AudioContainer.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/ToastPopup.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UI.h"

// The bridge fixture with the device's own data folder inside the test's folder, so the
// preferences, the kept guest id and the stand-ins' logs start empty and are removed after.
class SignInTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        UseDataFolder(dir / "device");
    }
    void TearDown() override {
        BridgeTest::TearDown();
        drift::Folders::Reset();
        drift::Preferences::Reset();
    }
    // The dialog canvas with the stock message box, for the notices. Without the overlay
    // canvas: its 30 s network-busy watchdog counts frames, and waiting for an answer steps
    // many frames.
    void BuildDialogs() {
        drift::Canvas::SetScreenSizeOverride({1920, 1080});
        drift::GameObject* canvas = drift::GameObject::CreateUI("Canvas_UI");
        canvas->AddComponent<drift::Canvas>();
        canvas->SetSurviveSceneLoad();
        manager = DialogRegistry::SetupDialogCanvas(*canvas);
        ToastPopup::RegisterTemplate();
        AudioContainer::RegisterTemplate();
        drift::Engine::StepFrame();
    }
    // The open message box's text, or "" when none is open.
    std::string OpenNotice() const {
        if (!manager) return "";
        const auto& stack = manager->StackPopUp();
        if (std::find(stack.begin(), stack.end(), ToastPopup::DialogName) == stack.end()) return "";
        drift::GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        ToastPopup* box = go ? go->GetComponent<ToastPopup>() : nullptr;
        return box ? box->_popupData.msg : "";
    }
    KelDialogManager* manager = nullptr;

    static void UseDataFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        drift::Folders::SetPersistentDataPath(folder);
        drift::Preferences::Reset();
    }
};
