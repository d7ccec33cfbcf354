// The drift executable: opens the window (or runs headless), plugs in the
// renderer, audio and input, and runs the first scene.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/boot/GameBoot.h"
#include "main/DevTestScreen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/fs/Folders.h"
#include "platform/render/Display.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {

struct Options {
    bool headless = false;
    int frames = -1; // -1: until quit (headless: 120)
    std::string screenshot;
    int width = 1280, height = 720;
    bool testScreen = false;
    bool ok = true;
};

bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 < argc) return argv[++i];
            std::fprintf(stderr, "drift: %s needs a value\n", a.c_str());
            o.ok = false;
            return "";
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--frames") {
            std::string v = next();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0) {
                std::fprintf(stderr, "drift: --frames wants a whole number, not '%s'\n", v.c_str());
                o.ok = false;
            } else o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") o.screenshot = next();
        else if (a == "--size") {
            std::string v = next();
            if (!ParseSize(v, o.width, o.height)) {
                std::fprintf(stderr, "drift: --size wants WIDTHxHEIGHT (64..16384), not '%s'\n", v.c_str());
                o.ok = false;
            }
        } else if (a == "--trace") Trace::SetEnabled(true);
        else if (a == "--test-screen") o.testScreen = true;
        else if (a == "--data-dir" || a == "--content-dir") next(); // the folder service reads these
        else if (a.rfind("--data-dir=", 0) == 0 || a.rfind("--content-dir=", 0) == 0) {}
        else if (a == "--content") {
            std::string dir = next();
            Folders::SetContentRoot(dir);
        } else {
            std::fprintf(stderr, "drift: unknown option %s\n", a.c_str());
            o.ok = false;
        }
    }
    return o;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: drift [--headless] [--frames N] [--screenshot PATH] [--size WxH] [--data-dir PATH]\n"
                 "             [--content DIR] [--trace] [--test-screen]\n");
}

} // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    if (!opt.ok) {
        Usage();
        return 2;
    }
    Folders::ApplyArguments(argc, argv);

    DisplayOptions dopt;
    dopt.headless = opt.headless;
    dopt.window.width = opt.width;
    dopt.window.height = opt.height;
    std::string error;
    std::unique_ptr<Display> display = Display::Open(dopt, &error);
    if (!display) {
        std::fprintf(stderr, "drift: cannot open the window: %s (try --headless)\n", error.c_str());
        return 1;
    }
    if (!opt.headless) {
        if (auto out = SdlAudioOutput::Open(&error)) Audio::SetOutput(std::move(out));
        else std::fprintf(stderr, "drift: no sound: %s\n", error.c_str());
    }

    if (opt.testScreen) {
        DevTestScreen::Register();
        SceneManager::LoadScene(DevTestScreen::kSceneName);
    } else {
        // The game boots through the splash into the login scene.
        GameBoot::RegisterScenes();
        SceneManager::LoadScene("ScSplash");
    }

    int frames = opt.frames >= 0 ? opt.frames : (opt.headless ? 120 : -1);
    int ran = 0;
    if (opt.headless) {
        for (; ran < frames && !Engine::QuitRequested(); ++ran) Engine::StepFrame();
    } else {
        Engine::RunPaced([&] {
            if (frames >= 0 && ran >= frames) return false;
            if (!display->PumpEvents()) return false;
            if (!opt.screenshot.empty() && frames >= 0 && ran == frames - 1) display->CaptureNextFrame();
            ++ran;
            return true;
        }, Device::TargetFrameRate() > 0 ? Device::TargetFrameRate() : 60);
    }
    int rc = 0;
    if (!opt.screenshot.empty()) {
        if (!display->hasCapture() && !display->headless()) { // quit early: picture the current screen
            display->CaptureNextFrame();
            Engine::StepFrame();
        }
        if (display->SaveCapture(opt.screenshot, &error)) std::printf("drift: screenshot %s\n", opt.screenshot.c_str());
        else {
            std::fprintf(stderr, "drift: no screenshot: %s\n", error.c_str());
            rc = 1;
        }
    }
    Engine::SendApplicationQuit();
    std::printf("drift: ran %d frames\n", ran);
    Audio::SetOutput(nullptr);
    display.reset();
    return rc;
}
