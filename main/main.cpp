// The drift executable: opens the window (or runs headless), plugs in the
// renderer, audio and input, and runs the first scene.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/boot/GameBoot.h"
#include "main/AdvertisementScreen.h"
#include "main/DevTestScreen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/backend/BackendSettings.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/fs/Folders.h"
#include "platform/render/Display.h"
#include "platform/trace/Trace.h"
#include "server/LocalService.h"

using namespace drift;

namespace {

struct Options {
    bool headless = false;
    int frames = -1; // -1: until quit (headless: 600)
    std::string screenshot;
    int width = 1280, height = 720;
    bool testScreen = false;
    std::string backend; // empty: the embedded local service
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
        else if (a == "--backend") o.backend = next();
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
                 "             [--content DIR] [--trace] [--test-screen] [--backend URL]\n");
}

} // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    if (!opt.ok) {
        Usage();
        return 2;
    }
    Folders::ApplyArguments(argc, argv);

    // The backend: the embedded local service with its database in the data folder,
    // unless --backend points at a running one (drift-backend).
    std::unique_ptr<server::LocalService> embedded;
    BackendSettings& backend = BackendSettings::Active();
    if (opt.backend.empty()) {
        server::LocalServiceOptions so;
        std::filesystem::path dbDir = Folders::PersistentDataPath() / "backend";
        std::error_code ec;
        std::filesystem::create_directories(dbDir, ec);
        so.databasePath = (dbDir / "drift.db").string();
        so.contentDir = (Folders::ContentRoot() / "title").string();
        embedded = std::make_unique<server::LocalService>();
        try {
            embedded->Start(so);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "drift: cannot start the local backend: %s\n", e.what());
            return 1;
        }
        backend.baseAddress = embedded->BaseAddress();
        backend.liveTitleId = embedded->LiveTitleId();
        backend.developmentTitleId = embedded->DevelopmentTitleId();
    } else {
        backend.baseAddress = opt.backend;
    }
    backend.SelectTitleFromDataFolder(Folders::PersistentDataPath().string());
    DRIFT_TRACE("backend " + backend.baseAddress + " title " + backend.TitleId());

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
        AdvertisementScreen::Install(); // rewarded videos show a short full-screen card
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

    int frames = opt.frames >= 0 ? opt.frames : (opt.headless ? 600 : -1);
    int ran = 0;
    if (opt.headless) {
        ran = Engine::RunFrames(frames);
    } else {
        Engine::RunPaced([&] {
            if (frames >= 0 && ran >= frames) return false;
            if (!display->PumpEvents()) return false;
            if (!opt.screenshot.empty() && frames >= 0 && ran == frames - 1) display->CaptureNextFrame();
            ++ran;
            return true;
        }, Device::Pacing); // the game's frame rate and vSync changes pace the next frame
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
    if (embedded) embedded->Stop();
    return rc;
}
