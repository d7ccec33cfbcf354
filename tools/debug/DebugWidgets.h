#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/MonoSingleton.h"
#include "platform/core/Core.h"
#include "platform/ui/Gui.h"

namespace drift {
class Text;
class InputField;
}

// The clock label: 5 s after each enabling, then every 3 s, the local date and time.
class Debug_TimeUpdate : public drift::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Debug/Debug_TimeUpdate";
    // The persistent clock, made from its template on first use.
    static Debug_TimeUpdate* instance();
    static void ResetStatics();
    drift::Text* _textTime = nullptr;
    void OnEnable() override;
    static std::string NowText(); // the local date and time shown

private:
    drift::Routine Tick();
};

// Floating messages: each shows for 3 s (scaled time) at its screen position, oldest gone first.
class GameMessage : public MonoSingleton<GameMessage> {
public:
    static constexpr const char* SingletonName = "GameMessage";
    struct Message {
        drift::Vector3 pos;
        std::string msg;
    };
    std::vector<Message> msgList;
    bool init = false;
    void DisplayMessage(drift::Vector3 _pos, const std::string& _msg);
    void Init() override;
    void DrawMessages(); // its GUI step (run by the drawer on its object)

private:
    drift::Routine RemoveLater();
};

// The layer registry: fixed numbers and name look-ups of the game's layers.
class LayerManager : public drift::Component {
public:
    int layerTerrain = 8;
    int layerPlatform = 9;
    int layerCharacter = 11;
    int layerOverlay = 12;
    int layerMiscUI = 27;
    int InGame = -1, InGameDefender = -1, InGameCreep = -1, Hud = -1, Popup = -1;

    void Awake() override;
    void OnDestroy() override;
    static void Init();
    static LayerManager* registered();
    static int LayerInGame();
    static int LayerInGameCreep();
    static int LayerInGameDefender();
    static int LayerHUD();
    static int LayerPopup();
    // Before Init these answer the registry's defaults (9, 12, 27, 8) rather than reading nothing.
    static int LayerPlatform();
    static int LayerOverlay();
    static int LayerMiscUIOverlay();
    static int LayerTerrain();
    static void ResetStatics();
};

// The development login panel: a custom id field, a track dropdown and a login button.
class DevLoginTool : public drift::Component {
public:
    drift::InputField* inputCustomId = nullptr;
    std::function<void(int)> onTrackSelect;
    std::function<void()> onClickCustomLogin;
    void OnTrackSelect(int selectId);
    void OnClickCustomLogin();
};

// The developer-tool spawner: each tool's template loaded and made active under `parent`.
class DevelopmentController {
public:
    bool showDevLoginTool = true;
    bool showFpsTool = false;
    bool showIngameConsole = true;
    bool showTime = true;
    bool devLogin = true;
    static constexpr const char* kLoginTool = "Prefabs/Debug/DevLoginTool";
    static constexpr const char* kFpsTool = "Prefabs/Debug/Debug_FpsToText";
    static constexpr const char* kConsoleTool = "Prefabs/Debug/DeveloperConsole";
    static void DoSpawnLoginTool(drift::Transform* parent, std::function<void(DevLoginTool*)> onResult);
    static void DoSpawnConsoleTool(drift::Transform* parent);
    static void DoSpawnFpsTool(drift::Transform* parent);
};

// The templates of the debug tools ("Prefabs/Debug/...") and the widgets' test scene.
class DebugWidgets {
public:
    static constexpr const char* kTestScene = "DebugWidgets";
    static void RegisterTemplates();
    // Templates and the test scene (added to the developer build's tool scenes).
    static void Register();
    // The test scene: the frame-rate window, the clock, a floating message and the console.
    static void BuildTestScene();
};
