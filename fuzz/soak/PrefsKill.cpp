// The preferences kill test: a game run that crosses checkpoints (each one saves prefs.json) is
// killed with SIGKILL at every moment of every save, then at random moments; after each kill the
// file must be byte for byte the previous complete file or the new one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "Soak.h"
#include "engine/Engine.h"
#include "engine/app/App.h"

namespace soak {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts the moments of every save and acts on them as the environment asks: records each
// moment (and each new file) into VARKHOLD_SOAK_RECORD, or kills the process at moment number
// VARKHOLD_SOAK_KILL_AT.
void InstallSaveHooks(engine::Runtime& runtime) {
  const char* record = std::getenv("VARKHOLD_SOAK_RECORD");
  const char* killAt = std::getenv("VARKHOLD_SOAK_KILL_AT");
  if (!record && !killAt) return;
  struct Counts {
    long moments = 0, saves = 0;
  };
  auto counts = std::make_shared<Counts>();
  fs::path prefsFile = runtime.prefs.File();
  std::string recordDir = record ? record : "";
  long killMoment = killAt ? std::atol(killAt) : -1;
  runtime.prefs.SetWriteStageHook([=](engine::AtomicWriteStage stage) {
    ++counts->moments;
    if (stage == engine::AtomicWriteStage::TempOpened) ++counts->saves;
    if (counts->moments == killMoment) ::raise(SIGKILL);
    if (recordDir.empty()) return;
    std::ofstream(fs::path(recordDir) / "moments.txt", std::ios::app) << counts->saves << "\n";
    if (stage == engine::AtomicWriteStage::Renamed)
      fs::copy_file(prefsFile, fs::path(recordDir) / ("save-" + std::to_string(counts->saves) + ".json"),
                    fs::copy_options::overwrite_existing);
  });
}

struct Child {
  int status = 0;
  bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
  bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Starts the game in a fresh data folder. `killAfter` (seconds) kills it from outside.
Child RunChild(const std::vector<std::string>& gameArgs, const fs::path& dataDir,
               const std::map<std::string, std::string>& env, std::optional<double> killAfter = {}) {
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  fs::create_directories(dataDir);
  std::vector<std::string> args{"varkhold_soak", "game"};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  args.insert(args.end(), {"--data-dir", dataDir.string()});
  pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    int out = ::open((dataDir.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  if (killAfter) {
    std::this_thread::sleep_for(std::chrono::duration<double>(*killAfter));
    ::kill(pid, SIGKILL);
  }
  Child child;
  ::waitpid(pid, &child.status, 0);
  return child;
}

std::string Describe(const Child& c) {
  if (WIFSIGNALED(c.status)) return "died of signal " + std::to_string(WTERMSIG(c.status));
  return "exited with " + std::to_string(WEXITSTATUS(c.status));
}

}  // namespace

int RunGame(int argc, char** argv) {
  engine::AppHooks hooks;
  hooks.registerTypes = RegisterTypes;
  hooks.onStart = InstallSaveHooks;
  return engine::RunApp(argc, argv, hooks);
}

int KillTest(double seconds, const std::vector<std::string>& gameArgs) {
  auto start = std::chrono::steady_clock::now();
  fs::path work = fs::temp_directory_path() / ("varkhold-kill-" + std::to_string(::getpid()));
  fs::path record = work / "record", data = work / "data";
  fs::create_directories(record);

  // The reference run: every moment of every save, and every file a save leaves.
  auto refStart = std::chrono::steady_clock::now();
  Child ref = RunChild(gameArgs, data, {{"VARKHOLD_SOAK_RECORD", record.string()}});
  double refSeconds = Since(refStart);
  if (!ref.exitedCleanly())
    return Result(false, "the reference run " + Describe(ref) + " (see " + data.string() + ".out)");
  std::vector<long> saveOfMoment{0};  // 1-based
  {
    std::ifstream in(record / "moments.txt");
    for (long save; in >> save;) saveOfMoment.push_back(save);
  }
  std::vector<std::string> files{""};  // files[n]: prefs.json after save n
  for (long n = 1; auto text = ReadFile(record / ("save-" + std::to_string(n) + ".json")); ++n)
    files.push_back(*text);
  long saves = static_cast<long>(files.size()) - 1;
  if (saves < 2)
    return Result(
        false, "the run saved prefs.json " + std::to_string(saves) + " time(s); it must cross checkpoints");

  auto check = [&](const std::vector<long>& allowed, const std::string& when) -> std::string {
    auto text = ReadFile(data / "prefs.json");
    for (long n : allowed)
      if ((n == 0 && !text) || (n > 0 && text && *text == files[n])) return "";
    std::string expected;
    for (long n : allowed)
      expected +=
          (expected.empty() ? "" : " or ") + (n == 0 ? std::string("no file") : "save " + std::to_string(n));
    return "after a kill " + when + ", prefs.json is " +
           (text ? "\"" + text->substr(0, 200) + "\"" : "missing") + " instead of " + expected;
  };

  // A kill at each moment of each save.
  long moments = static_cast<long>(saveOfMoment.size()) - 1;
  for (long k = 1; k <= moments; ++k) {
    Child c = RunChild(gameArgs, data, {{"VARKHOLD_SOAK_KILL_AT", std::to_string(k)}});
    std::string when = "at moment " + std::to_string(k) + " (save " + std::to_string(saveOfMoment[k]) + ")";
    if (!c.killed()) return Result(false, "the run " + when + " " + Describe(c) + " instead of being killed");
    long n = saveOfMoment[k];
    if (std::string why = check({n - 1, n}, when); !why.empty()) return Result(false, why);
  }

  // Kills at random moments from outside, for the rest of the time.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> delay(0.0, refSeconds * 1.05);
  int randomKills = 0, finished = 0;
  while (randomKills + finished < 5 || Since(start) < seconds) {
    double after = delay(random);
    Child c = RunChild(gameArgs, data, {}, after);
    std::vector<long> any;
    for (long n = 0; n <= saves; ++n) any.push_back(n);
    if (c.killed()) {
      ++randomKills;
    } else if (c.exitedCleanly()) {
      ++finished;
      any = {saves};
    } else {
      return Result(false, "a run to be killed after " + std::to_string(after) + " s " + Describe(c));
    }
    if (std::string why = check(any, "after " + std::to_string(after) + " s"); !why.empty())
      return Result(false, why);
  }
  fs::remove_all(work);
  return Result(true, std::to_string(saves) + " saves; killed at all " + std::to_string(moments) +
                          " moments of them and at " + std::to_string(randomKills) +
                          " random moments: prefs.json was always the old or the new complete file");
}

}  // namespace soak
