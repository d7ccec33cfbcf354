#pragma once
#include <filesystem>
#include <string>
#include <vector>

// What the drift program was asked to do.
struct DriftOptions {
    bool headless = false;
    int frames = -1; // -1: until quit (headless: 600)
    std::string screenshot;
    int width = 1280, height = 720;
    bool testScreen = false;
    bool toolkitDemo = false;
    std::string toolScene; // --tool-scene: a developer build's tool or test scene ("list": print them)
    std::filesystem::path dataDir;    // empty: the default data folder; else absolute
    std::filesystem::path contentDir; // empty: the default content root; else absolute
    bool trace = false;
    std::string backend; // empty: the embedded local service; else "http://host:port"
    int raceTrack = -1;  // --race: straight into this track's race (-1: the normal start)
    bool rally = false;  // --rally: that race as a rally against the own ghost
    std::string lesson;  // --lesson: this sub-step's lesson over the lobby (empty: none)
    std::string tutorialRace; // --tutorial-race: "touch" or "movie" from the lobby (empty: none)
};

// The drift program's command line (CLI11). Every flag is declared once, in
// its group, in CommandLine.cpp: the parse and the usage (--help) come from
// that one declaration, so a new flag is a field above, one declaration there
// and its word in the README (a test holds the README to the usage).
class CommandLine {
public:
    struct Parsed {
        DriftOptions options;
        bool exit = false;   // --help, or a bad command line: print and stop
        int exitCode = 0;    // 0 after --help, 2 for a bad command line
        std::string output;  // the usage, for stdout
        std::string error;   // what was wrong, for stderr
    };

    // Relative folders are made absolute against the working directory here, once.
    static Parsed Parse(int argc, const char* const* argv);
    static std::string Usage();
    // Every long flag ("--frames", ...), in declaration order, with "--help".
    static std::vector<std::string> FlagNames();

    // Applies what the process-wide services take from the command line:
    // tracing and the data and content folders.
    static void Apply(const DriftOptions& options);

    // "WIDTHxHEIGHT", each 64..16384.
    static bool ParseSize(const std::string& text, int& width, int& height);
};
