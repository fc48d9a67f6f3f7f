/*
 * Turns the command line into a configured Runtime, plays one scene with it and gives each outcome
 * an exit code. The options are parsed first, then component types are registered, the Runtime is
 * built, systems are installed, the starting scene is loaded and frames run until a quit request
 * or the frame limit. The order matters: later steps use what earlier ones set up, and the dump is
 * taken while the Runtime still exists. Two modes, listing types and validating files, return
 * early without playing.
 */
#include "engine/app/App.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/app/Dump.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/render/Overlay2D.h"

namespace engine {

namespace {

// A signal handler may portably write this type; asking for the quit from the handler itself could
// cut into the engine in the middle of an update.
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) {
  interrupted = 1;
}

class InterruptWatch final : public System {
 public:
  // The frame that sees the flag still runs to its end. Runtime::Run tests the quit request before
  // the next one, so the finish hook and --dump still happen.
  void OnInput() override {
    if (interrupted) Runtime::Current().RequestQuit();
  }
};

}  // namespace

int RunApp(int argc, char** argv, const AppHooks& hooks) {
  CLI::App app{"Varkhold: a first-person horror game"};
  bool headless = false;
  std::string scene;
  std::int64_t frames = 0;
  double fixedDt = 0;
  std::uint64_t seed = 0;
  std::string dumpFile, dataDir, logFile, assetsDir;
  std::vector<std::string> validate;
  bool listTypes = false;
  AppOptions options;

  app.add_flag("--headless", headless, "Run without a window, GPU or sound device");
  app.add_option("--scene", scene, "Start in this scene (name or build index)");
  app.add_option("--frames", frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--fixed-dt", fixedDt, "Advance every frame by S seconds")->check(CLI::PositiveNumber);
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator");
  app.add_option("--dump", dumpFile, "At exit, write every object and its fields as JSON to FILE");
  app.add_option("--data-dir", dataDir, "Folder of the preferences and other saved data");
  app.add_option("--log", logFile, "Also append the log to FILE");
  app.add_option("--assets", assetsDir, "Assets folder (default: the game's own)");
  app.add_option("--validate", validate, "Check scene and template files, report errors, and exit")
      ->expected(1, -1);
  app.add_flag("--list-types", listTypes, "Print every registered component type as JSON and exit");
  app.add_option("--screenshot", options.screenshotFile, "Write a PNG of a frame to FILE (with --at-frame)");
  app.add_option("--at-frame", options.screenshotFrame, "The frame --screenshot captures");
  app.add_option("--input", options.inputFile, "Play a scripted input timeline from FILE");
  app.add_flag("--offline", options.offline, "Run as if the device had no network");
  app.add_option("--ads-profile", options.adsProfile,
                 "Ad networks' fill, latency and revenue profile (JSON)");
  app.add_option("--remote-config", options.remoteConfigFile,
                 "Remote configuration served to the game (JSON)");
  app.add_flag("--analytics-unavailable", options.analyticsUnavailable,
               "Make the analytics dependency check fail");
  app.add_option("--controller", options.controller, "Override the scene's controller type")
      ->check(CLI::IsMember({"mobile", "pc"}));
  auto* autopilot =
      app.add_flag("--autopilot", options.autopilot,
                   "Let the bot play the scene to its exit with the scene's controls (see README)");
  // needs() makes parsing fail when --laps is given without --autopilot.
  app.add_option("--laps", options.autopilotLaps, "With --autopilot: play the scene's level sequence N times")
      ->needs(autopilot)
      ->check(CLI::PositiveNumber);
  app.add_option("--soak", options.soakMinutes,
                 "With --autopilot: keep playing for MINUTES of game time, then print a health summary")
      ->needs(autopilot)
      ->check(CLI::PositiveNumber);
  std::string windowSize;
  app.add_option("--window", windowSize, "Size of the window (and of the screen headless), WIDTHxHEIGHT")
      ->check([](const std::string& text) -> std::string {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The last %c catches leftovers: "1280x720" converts three fields and passes, "1280x720p"
        // converts four and "1280" only one, so both are refused.
        if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
          return "expected WIDTHxHEIGHT, for example 1280x720";
        if (w < 64 || h < 64 || w > 8192 || h > 8192) return "each side must be 64 to 8192 pixels";
        // For a CLI11 check, an empty string means the value is accepted.
        return "";
      });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help also arrives here as an exception; exit() prints the help or the error and returns
    // the matching code.
    return app.exit(e);
  }

  if (!windowSize.empty()) {
    int w = 0, h = 0;
    char x = 0;
    // The option's check has already accepted this text, so the conversion count is not tested
    // again.
    std::sscanf(windowSize.c_str(), "%d%c%d", &w, &x, &h);
    Screen::SetSize(w, h);
  }
  if (hooks.registerTypes) hooks.registerTypes();

  // Answered before a Runtime exists, so listing the types needs no assets folder.
  if (listTypes) {
    std::cout << TypeRegistry::Global().Describe().dump(2) << std::endl;
    return 0;
  }
  if (!logFile.empty()) LogSink::SetFile(logFile);

  RuntimeConfig config;
  config.assetsDir = assetsDir;
  config.dataDir = dataDir;
  // Tests whether --seed was given, not its value, so --seed 0 counts as a real seed.
  if (*seedOption)
    config.seed = seed;
  else
    config.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.headless = headless;
  // The option accepts only positive numbers, so 0 means it was not given and frames follow the
  // wall clock.
  if (fixedDt > 0) config.fixedFrameTime = fixedDt;
  config.app = options;

  std::unique_ptr<Runtime> runtime;
  try {
    runtime = std::make_unique<Runtime>(config);
  } catch (const ContentErrorException& e) {
    for (const auto& error : e.errors) std::cerr << error.Message() << std::endl;
    return 2;
  }

  if (!validate.empty()) {
    // Validation needs the content but no systems, so it runs before they are installed. It exits
    // with 1 if even one file has an error.
    auto errors = ValidateFiles(*runtime->content, validate);
    for (const auto& error : errors) std::cerr << error.Message() << std::endl;
    if (errors.empty()) std::cout << validate.size() << " file(s) valid" << std::endl;
    return errors.empty() ? 0 : 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Added before the engine systems, so its OnInput runs ahead of theirs.
  runtime->AddSystem<InterruptWatch>();
  try {
    InstallEngineSystems(*runtime);
  } catch (const std::exception& e) {
    // A module refused its start-up input (a malformed --input timeline, ...).
    std::cerr << e.what() << std::endl;
    return 2;
  }
  // Systems added by this hook come after the engine's in each frame hook, because hooks run in
  // the order of adding.
  if (hooks.onStart) hooks.onStart(*runtime);

  int index = 0;
  if (!scene.empty()) {
    // A value made only of digits is read as a build index, never as a name: "2" picks the third
    // scene, while "level2" is looked up.
    bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) {
      // Too many digits for an int is just another index the build does not have.
      auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
      if (ec != std::errc() || end != scene.data() + scene.size()) index = -1;
    } else {
      index = runtime->content->SceneIndex(scene);
    }
    // Covers both forms: the -1 from an oversized number and an index past the end. With three
    // scenes, 2 is the last one accepted.
    if (index < 0 || index >= static_cast<int>(runtime->content->Build().scenes.size())) {
      std::cerr << "--scene: no scene \"" << scene << "\" in the build (assets/build.json lists ";
      for (std::size_t i = 0; i < runtime->content->Build().scenes.size(); ++i)
        std::cerr << (i ? ", " : "") << runtime->content->Build().scenes[i].name;
      std::cerr << ")" << std::endl;
      return 2;
    }
  }
  auto errors = runtime->scenes.LoadNow(index);
  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << error.Message() << std::endl;
    return 1;
  }

  // The default of 0 sets no limit, so the loop then ends only on a quit request.
  runtime->Run(frames);

  // Collected before the finish hook so the hook can add to it. Without --dump the hook receives a
  // null JSON value, and whatever it adds is dropped.
  nlohmann::json dump = dumpFile.empty() ? nlohmann::json() : DumpWorld(*runtime);
  const int code = hooks.onFinish ? hooks.onFinish(*runtime, dump) : 0;
  if (!dumpFile.empty()) {
    std::string error = WriteFileAtomically(dumpFile, dump.dump(2) + "\n");
    // A failed write returns 1 whatever code the hook gave.
    if (!error.empty()) {
      std::cerr << "--dump: " << error << std::endl;
      return 1;
    }
  }
  // The Runtime's destructor saves changed preferences; on the early returns the unique_ptr brings
  // that about.
  runtime.reset();
  return code;
}

}  // namespace engine
