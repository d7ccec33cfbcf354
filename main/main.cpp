// The drift executable: opens the window (or runs headless), plugs in the
// renderer, audio and input, and runs the first scene.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/DeveloperScenes.h"
#include "game/GameBoot.h"
#include "game/RaceDevStart.h"
#include "racelobby/tutorial/LessonDevStart.h"
#include "racelobby/tutorialrace/TutorialRaceScene.h"
#include "main/AdvertisementScreen.h"
#include "main/BackendCheck.h"
#include "main/CommandLine.h"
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
#include "tools/scenes/ToolScenes.h"
#include "tools/toolkit/ToolkitDemoScene.h"

using namespace drift;

namespace {

// SIGTERM and SIGINT end the run like a quit: they set the engine's one quit
// request (an atomic, safe in a handler), so both loops end before their next
// frame, the game gets its quit step and the embedded backend closes its database.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
    Engine::RequestQuit();
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

constexpr double kBackendCheckSeconds = 5;

} // namespace

int main(int argc, char** argv) {
    const CommandLine::Parsed parsed = CommandLine::Parse(argc, argv);
    if (parsed.exit) {
        std::fputs(parsed.output.c_str(), stdout);
        std::fputs(parsed.error.c_str(), stderr);
        return parsed.exitCode;
    }
    const DriftOptions& opt = parsed.options;
    CommandLine::Apply(opt);
    InstallStopSignals();

    if (!opt.backend.empty()) {
        const std::string problem = BackendCheck::Probe(opt.backend, kBackendCheckSeconds);
        if (!problem.empty()) {
            std::fprintf(stderr, "drift: --backend: %s\n", problem.c_str());
            return 1;
        }
    }

    // The backend: the embedded local service with its database in the data folder,
    // unless --backend points at a running one (drift-backend).
    std::unique_ptr<server::LocalService> embedded;
    BackendSettings& backend = BackendSettings::Active();
    // The admin token is a setting of the environment, never of the command line or the code.
    const char* adminTokenText = std::getenv("DRIFT_ADMIN_TOKEN");
    const std::string adminToken = adminTokenText ? adminTokenText : "";
    backend.adminToken = adminToken;
    if (opt.backend.empty()) {
        server::LocalServiceOptions so;
        std::filesystem::path dbDir = Folders::PersistentDataPath() / "backend";
        std::error_code ec;
        std::filesystem::create_directories(dbDir, ec);
        so.databasePath = (dbDir / "drift.db").string();
        so.contentDir = (Folders::ContentRoot() / "title").string();
        so.seedBots = true;       // rivals for the ranked search on a fresh install
        so.threads = 1;           // one player's game: a few requests at a time
        so.databaseThreads = 2;
        so.adminToken = adminToken;   // the developer tools' sign-in to bots (empty: closed)
        // The developer build's console needs the service's developer operations; the shipped
        // build never answers them. A --backend service is started with --developer by hand.
        so.developerMode = DeveloperScenes::Enabled();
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
    backend.geoIpAddress = backend.baseAddress;
    backend.SelectTitleFromDataFolder(Folders::PersistentDataPath().string());
    DRIFT_TRACE("backend " + backend.baseAddress + " title " + backend.TitleId() +
                (embedded && DeveloperScenes::Enabled() ? " (developer mode)" : ""));

    DisplayOptions dopt;
    dopt.headless = opt.headless;
    dopt.window.width = opt.width;
    dopt.window.height = opt.height;
    std::string error;
    std::unique_ptr<Display> display = Display::Open(dopt, &error);
    if (!display) {
        std::fprintf(stderr, "drift: cannot open the window: %s; run with --headless to play without one\n",
                     error.c_str());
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
    } else if (!opt.toolScene.empty()) {
        GameBoot::RegisterScenes();
        if (!DeveloperScenes::Enabled()) {
            std::fprintf(stderr, "drift: tool scenes exist only in the developer build (./scripts/play --developer)\n");
            return 2;
        }
        if (opt.toolScene == "list") {
            for (const auto& e : ToolScenes::All()) std::printf("%s  %s\n", e.name.c_str(), e.description.c_str());
            return 0;
        }
        if (!ToolScenes::Has(opt.toolScene)) {
            std::fprintf(stderr, "drift: no tool scene '%s' (--tool-scene list prints them)\n", opt.toolScene.c_str());
            return 2;
        }
        ToolScenes::Open(opt.toolScene); // the scene and what the game's path into it would start
    } else if (opt.toolkitDemo) {
        GameBoot::RegisterScenes();
        SceneManager::LoadScene(ToolkitDemoScene::kSceneName);
    } else {
        // The game boots through the splash into the login scene.
        GameBoot::RegisterScenes();
        if (opt.raceTrack >= 0) RaceDevStart::Begin(opt.raceTrack, opt.rally); // straight into a race
        else SceneManager::LoadScene("ScSplash");
        if (!opt.lesson.empty()) LessonDevStart::Begin(opt.lesson); // that lesson over the lobby
        if (!opt.tutorialRace.empty()) // from the lobby into the scripted race
            TutorialRaceScene::BeginFromCommandLine(opt.tutorialRace == "movie" ? TutorialRaceScene::Script::Movie
                                                                                : TutorialRaceScene::Script::Touch);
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
    if (stopSignal) std::printf("drift: stopped by %s\n", stopSignal == SIGTERM ? "SIGTERM" : "SIGINT");
    std::printf("drift: ran %d frames\n", ran);
    Audio::SetOutput(nullptr);
    display.reset();
    if (embedded) embedded->Stop();
    return rc;
}
