// The drift executable: boots the engine and runs the game's first scene.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Core.h"
#include "platform/fs/Folders.h"

using namespace drift;

namespace {
struct Options {
    int frames = 120;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") o.frames = std::atoi(next());
        else if (a == "--data-dir" || a == "--content-dir") next(); // the folder service reads these
        else if (a == "--headless") {}
        else std::fprintf(stderr, "drift: unknown option %s\n", a.c_str());
    }
    return o;
}

// Placeholder boot scene until the splash exists.
struct BootProbe : Component {
    void Start() override { std::printf("drift: engine booted\n"); }
};
} // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    Folders::ApplyArguments(argc, argv);
    SceneManager::Register("ScBoot", 0, [] { GameObject::Create("Boot")->AddComponent<BootProbe>(); });
    SceneManager::LoadScene("ScBoot");
    Engine::StepFrames(opt.frames);
    Engine::SendApplicationQuit();
    std::printf("drift: ran %d frames\n", opt.frames);
    return 0;
}
