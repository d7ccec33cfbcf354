#include "game/DeveloperScenes.h"

#include "tools/bots/BotToolScenes.h"
#include "tools/console/DeveloperConsole.h"
#include "tools/content/StringToJson.h"
#include "tools/debug/DebugWidgets.h"
#include "tools/legacy/LegacyScreens.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;

bool DeveloperScenes::Enabled() {
#ifdef DEVELOP_MODE
    return true;
#else
    return false;
#endif
}

void DeveloperScenes::Register() {
    if (!Enabled()) return;
    // Each tools/ library that has scenes adds them here, one call each.
    DebugWidgets::Register();
    DeveloperConsole::Register(); // after the debug widgets: its panel replaces their plain console template
    StringToJson::Register();
    LegacyScreens::Register();
#ifdef DEVELOP_MODE
    bot_tools::RegisterScenes(); // the bot tools are linked into developer builds only
#endif
    ToolScenes::RegisterAll();
}

void DeveloperScenes::SpawnTools() {
    if (!Enabled()) return;
    DevelopmentController settings;
    // The holder lives on across scene loads; a second login scene spawns nothing.
    static Ref<GameObject> tools;
    if (!settings.showIngameConsole || tools.Get()) return;
    GameObject* holder = GameObject::Create("DeveloperTools");
    holder->SetSurviveSceneLoad();
    tools = holder;
    DeveloperConsole::Open(&holder->transform());
}
