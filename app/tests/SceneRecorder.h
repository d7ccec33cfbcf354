#pragma once
// A scene flow that only writes down the scenes asked for, for tests that check where a flow
// leads without loading the scene.
#include <string>
#include <vector>

#include "app/overlay/SceneFlow.h"

struct SceneRecorder : SceneFlow {
    std::vector<std::string> requests;
    void DoFadeIn(const std::string&) override {}
    void DoFadeOut() override {}
    void VSPreloading() override {}
    void RequestSceneChange(const std::string& scene, float) override { requests.push_back(scene); }
    void ReloadLogin() override {}
};
