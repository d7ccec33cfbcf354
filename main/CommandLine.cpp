/*
 * Turns the argument list into a DriftOptions, or into text and an exit code for the caller to
 * print and stop with. Declare binds each flag to a field of the options it is given, and Parse,
 * Usage and FlagNames each build a fresh CLI11 app from it, so they agree on the flags. Values are
 * checked while parsing, and a failed check surfaces as an exception that Parse turns into exit
 * code 2. Apply is a separate, later step that passes tracing and the folders on to the
 * process-wide services.
 */
#include "main/CommandLine.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdlib>

#include "backend/player/TutorialControllerEx.h"
#include "main/BackendCheck.h"
#include "platform/fs/Folders.h"
#include "platform/trace/Trace.h"

namespace {

constexpr const char* kAbout =
    "drift: a drift-racing game. Without --backend it starts its own local backend service.";

// A folder from the command line, absolute against today's working directory.
std::filesystem::path Absolute(const std::string& text) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(text, ec);
    // When the path cannot be made absolute, the text is kept as it was typed.
    if (ec) return text;
    path = path.lexically_normal();
    // A trailing slash leaves an empty file name, so the parent is the same folder without the
    // slash. The has_relative_path test keeps the root "/" as it is.
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path(); // "content/" -> "content"
    return path;
}

// Every flag of the program, by group. Add new flags here.
void Declare(CLI::App& app, DriftOptions& o) {
    app.set_help_flag("-h,--help", "Print these flags and exit");

    const std::string run = "Running";
    app.add_flag("--headless", o.headless, "No window, sound or input: run the frames as fast as they go")->group(run);
    // The range starts at 0, so the default of -1 can only mean that the flag was not given. The
    // blank description keeps CLI11's own range text out of the usage, which states the range
    // already.
    app.add_option("--frames", o.frames, "Stop after N frames, 0..2147483647 (headless default 600; window: until closed)")
        ->type_name("N")
        ->check(CLI::Range(0, INT_MAX).description(""))
        ->group(run);
    app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG when the run ends")
        ->type_name("PATH")
        ->group(run);
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& text) {
               // ParseSize writes width and height only on success, so a refused size leaves the
               // defaults in place.
               if (!CommandLine::ParseSize(text, o.width, o.height))
                   throw CLI::ValidationError("--size", "wants WIDTHxHEIGHT, each 64..16384, not '" + text + "'");
           },
           "Window size (default 1280x720)")
        ->type_name("WxH")
        ->group(run);
    app.add_flag("--test-screen", o.testScreen, "Run the presentation layer's test scene instead of the game")
        ->group(run);
    app.add_flag("--toolkit-demo", o.toolkitDemo, "Run the toolkit's scene (circle, curve, road) instead of the game")
        ->group(run);
    app.add_option("--tool-scene", o.toolScene,
                   "Developer build: run the tool or test scene NAME instead of the game ('list' prints them)")
        ->type_name("NAME")
        ->group(run);
    // The option is kept in a variable because --rally needs it and --lesson excludes it below; it
    // must be declared before both.
    CLI::Option* race =
        app.add_option("--race", o.raceTrack, "Straight into the race of the data table's track TRACK_ID (no ticket spent)")
            ->type_name("TRACK_ID")
            ->check(CLI::Range(0, INT_MAX).description(""))
            ->group(run);
    app.add_flag("--rally", o.rally, "With --race: a rally against your own ghost instead of a ranked race")
        ->needs(race)
        ->group(run);
    app.add_option_function<std::string>(
           "--lesson",
           [&o](const std::string& name) {
               // A value of 0 or less is taken as an unknown name. The check runs during the
               // parse, so a mistyped lesson stops the program before anything loads.
               if (TutorialControllerEx::SubTypeValue(name) <= 0)
                   throw CLI::ValidationError("--lesson", "'" + name + "' is not a story sub-step (say Create_Driver1)");
               o.lesson = name;
           },
           "Open the story lesson of the sub-step SUB_STEP (say Create_Driver1) over the main lobby")
        ->type_name("SUB_STEP")
        ->excludes(race)
        ->group(run);
    app.add_option("--tutorial-race", o.tutorialRace,
                   "From the main lobby into the scripted tutorial race: touch (the drift lesson) or movie (the intro)")
        ->type_name("SCRIPT")
        ->check(CLI::IsMember({"touch", "movie"}))
        ->group(run);

    const std::string folders = "Folders";
    // A CLI11 validator returns an empty string for a good value and the error text for a bad one.
    // It runs before the callback, so Absolute does not receive an empty path. The folder need not
    // exist yet, unlike the content folder below.
    app.add_option_function<std::string>(
           "--data-dir", [&o](const std::string& text) { o.dataDir = Absolute(text); },
           "Persistent data folder (default $XDG_DATA_HOME/drift or ~/.local/share/drift)")
        ->type_name("PATH")
        ->check(CLI::Validator([](std::string& t) { return t.empty() ? std::string("an empty path") : ""; }, ""))
        ->group(folders);
    // ExistingDirectory is a validator shared through the library, so a copy is made before its
    // description is blanked.
    app.add_option_function<std::string>(
           "--content-dir", [&o](const std::string& text) { o.contentDir = Absolute(text); },
           "Game content folder (default $DRIFT_CONTENT_DIR or the build's content/)")
        ->type_name("DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->group(folders);

    const std::string backend = "Backend";
    app.add_option_function<std::string>(
           "--backend",
           [&o](const std::string& text) {
               std::string why;
               // NormalizeUrl fills in the reason whenever it returns nothing. The stored address
               // is the normalized one, not the text as typed.
               auto url = BackendCheck::NormalizeUrl(text, &why);
               if (!url) throw CLI::ValidationError("--backend", why);
               o.backend = *url;
           },
           "A running drift-backend (http://host:port) instead of the embedded local service")
        ->type_name("URL")
        ->group(backend);

    const std::string diagnostics = "Diagnostics";
    app.add_flag("--trace", o.trace, "One line per scene load, dialog and backend call (also DRIFT_TRACE=1)")
        ->group(diagnostics);
}

} // namespace

CommandLine::Parsed CommandLine::Parse(int argc, const char* const* argv) {
    Parsed parsed;
    CLI::App app(kAbout, "drift");
    Declare(app, parsed.options);
    try {
        // Parsing writes straight into parsed.options through the references bound by Declare.
        // Track 0 is a valid id, so the check below tests for >= 0 rather than for a non-zero
        // track.
        app.parse(argc, argv);
        // Checked here, not with excludes: a second excludes on --race would print its list
        // in an order that changes from run to run.
        if (!parsed.options.tutorialRace.empty() && parsed.options.raceTrack >= 0)
            throw CLI::ValidationError("--tutorial-race", "cannot be used with --race");
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first; the other order would
        // report --help as a bad command line with exit code 2.
        parsed.exit = true;
        parsed.output = app.help();
    } catch (const CLI::ParseError& e) {
        parsed.exit = true;
        parsed.exitCode = 2;
        parsed.error = std::string("drift: ") + e.what() + "\nRun 'drift --help' for the flags.\n";
    }
    return parsed;
}

std::string CommandLine::Usage() {
    // Declare needs fields to bind to; these options are thrown away, as nothing is parsed.
    DriftOptions o;
    CLI::App app(kAbout, "drift");
    Declare(app, o);
    return app.help();
}

std::vector<std::string> CommandLine::FlagNames() {
    DriftOptions o;
    CLI::App app(kAbout, "drift");
    Declare(app, o);
    std::vector<std::string> names;
    // CLI11 keeps long names without their dashes, so they are put back. Short names such as -h
    // are not listed.
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

void CommandLine::Apply(const DriftOptions& options) {
    // Tracing is only switched on here. Without the flag its state is left alone, so tracing
    // enabled by other means stays on.
    if (options.trace) drift::Trace::SetEnabled(true);
    if (!options.dataDir.empty()) drift::Folders::SetPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty()) drift::Folders::SetContentRoot(options.contentDir);
}

bool CommandLine::ParseSize(const std::string& s, int& w, int& h) {
    // For "1280x720" x is 4, and the first number must end exactly there: "12a0x720" stops at the
    // "a" and is refused. An x at position 0 means that the width is missing.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    // Refuses "1280x", which has no height.
    if (x + 1 >= s.size()) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    // The second number must run to the end of the text, so "1280x720x2" is refused. strtol
    // returns LONG_MAX or LONG_MIN on overflow, which the limits catch before the casts to int.
    if (*end != '\0' || a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
