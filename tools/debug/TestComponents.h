#pragma once
#include <memory>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"
#include "platform/ui/Gui.h"

namespace drift {
class LineRenderer;
class Text;
}
class DriftShop;
class TutorialMp4Loader;
class XJVideoPlayer;

// The pointer readout: each frame the pointer's world position under the main camera, shown
// as "( x, y )".
class MousePosition : public drift::Component {
public:
    drift::Text* PosLabel = nullptr;
    drift::Vector3 _worldPos;
    void Update() override;
    // "( {0}, {1} )" with the numbers in the general form (7 significant digits).
    static std::string PositionText(drift::Vector3 world);
};

// A line trail on its object (red to yellow, 0.12 wide) that grows one vertex per
// AddPosition, with the pointer's position as two layout labels.
class KelLineRender : public drift::GuiBehaviour {
public:
    static constexpr const char* kShader = "Particles/Additive";
    drift::LineRenderer* lineRenderer = nullptr;
    drift::Vector3 position;
    int LengthOfLineRenderer = 0;
    void Start() override;
    void AddPosition(drift::Vector3 pos);
    void OnGUI() override;
};

// The track debug dialog: its label shows the current rally track's name; "change" reloads
// the game from the login scene, "cancel" closes the top dialog.
class DebugTrackController : public KelDialog {
public:
    drift::Text* _textTrackOffset = nullptr;
    void Start() override;
    void OnClickNext();
    void OnClickPre();
    void OnClickChange();
    void OnClickCancel();
    void UpdateText();
};

// Loads the local data table at start; its button plays the tutorial video "DriftTutorial".
class TestCode : public drift::Component {
public:
    static constexpr const char* kVideo = "DriftTutorial";
    XJVideoPlayer* videoPlayer = nullptr;
    TutorialMp4Loader* downLoad = nullptr;
    int newbieBuff = 30;
    int raceCount = 0;
    void Start() override;
    void OnClickMP4();
};

// 2 s after start, counts `nitroValue` up into its label every 0.1 s (scaled time).
class TestAddNitro : public drift::Component {
public:
    drift::Text* value = nullptr;
    int nitroValue = 0;
    void Start() override;

private:
    drift::Routine Count();
};

// Runs the shop dialog's show step directly at start (not through the dialog manager).
class ShopTest : public drift::Component {
public:
    DriftShop* shop = nullptr;
    void Start() override;
};
