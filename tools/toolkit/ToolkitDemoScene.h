#pragma once

// A developer scene for the toolkit's drawing components: a DrawCircle
// outline, a CBezier on a line renderer and a Bezier road with marker spheres,
// seen by a camera looking along +z at the x-y plane. `drift --toolkit-demo`
// opens it.
class ToolkitDemoScene {
public:
    static constexpr const char* kSceneName = "ToolkitDemo";
    static constexpr const char* kCircleName = "Circle";
    static constexpr const char* kCurveName = "Curve";
    static constexpr const char* kRoadName = "Road";
    static constexpr float kBackground = 0.08f; // grey level of the clear colour

    // Registers the scene under kSceneName (build index 901).
    static void Register();
    // Builds the scene's objects into the current scene.
    static void Build();
};
