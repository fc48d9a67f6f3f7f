// The ad chaos run: the AdsTest level with the game's ad manager, while the local ad networks
// get random fills, failures and latencies, values that are not finite or absurdly large,
// profile files good and bad, focus changes and network changes, and the ad classes' operations
// are called at random. Every payment must stay a real amount and the run must never break.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "Soak.h"
#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/content/JsonText.h"
#include "engine/device/Device.h"
#include "engine/services/Services.h"

namespace soak {

namespace fs = std::filesystem;

namespace {

// Source of the run's random choices, drawn from one generator. Their order matters: adding or
// removing a single draw shifts every later choice made with the same seed.
class Chaos {
 public:
  explicit Chaos(unsigned seed) : random_(seed) {}

  // Half the draws are ordinary values from 0 up to 1. The other half pick evenly among 15 listed
  // ones, so a given entry such as NaN comes from the list about once in 30 calls.
  double Odd() {
    static const double odd[] = {0,
                                 1,
                                 -1,
                                 0.5,
                                 1e-300,
                                 1e36,
                                 1e308,
                                 -1e308,
                                 3600,
                                 1e10,
                                 1000,
                                 2,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
    return Chance(0.5) ? Uniform(0, 1) : odd[Pick(std::size(odd))];
  }
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  // Needs n of at least 1: with 0, n - 1 wraps to the largest size_t and the index would point far
  // outside the array. Callers that pick from a list check first that it is not empty.
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  int AnyInt() {
    static const int ints[] = {
        -1, 0, 1, 2, 3, 5, 100, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    return ints[Pick(std::size(ints))];
  }

  // Changes one value per call, in place and without the bounds that reading a file applies.
  // Changes pile up from frame to frame until a profile file that reads well replaces the whole
  // profile.
  void ShakeProfile(engine::AdsProfile& profile) {
    engine::NetworkProfile& n = Chance(0.5) ? profile.max : profile.admob;
    using engine::AdFormat;
    static const AdFormat formats[] = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial,
                                       AdFormat::Rewarded, AdFormat::AppOpen};
    // The 5 is the length of the array above and has to follow it when a format is added or
    // removed.
    engine::AdUnitProfile& u = n.Format(formats[Pick(5)]);
    switch (Pick(6)) {
      case 0:
        u.fill = Odd();
        break;
      case 1:
        u.latency = Odd();
        break;
      case 2:
        u.revenue = Odd();
        break;
      case 3:
        n.initSeconds = Odd();
        break;
      case 4:
        // Mostly a short duration. Odd itself uses its list only half the time, so a listed value
        // lands here in about one of ten passes through this case (0.2 * 0.5).
        profile.fullscreenSeconds = Chance(0.8) ? Uniform(0, 3) : Odd();
        break;
      default:
        // The two ends of the fill range are chosen often on purpose of their own case, as Uniform
        // would hardly ever give exactly 0 or 1.
        u.fill = Chance(0.5) ? 0 : 1;
        break;
    }
  }

  // A profile file with random numbers, some of them not JSON, out of range or of the wrong kind.
  std::string ProfileText() {
    // Returns text rather than a number, so that the file can hold what no double prints as: a
    // number too large to represent, a bare NaN, a string or an array. All seven plain uses below
    // are ordinary fractions in only about 3 files of 100 (0.6 to the power 7).
    auto number = [&]() -> std::string {
      static const char* odd[] = {"1e400", "-1", "1e36", "NaN", "\"0.5\"", "null",
                                  "true",  "[]", "0",    "1",   "3600.5"};
      if (Chance(0.6)) return std::to_string(Uniform(0, 1));
      return odd[Pick(std::size(odd))];
    };
    std::ostringstream j;
    j << "{\"fullscreenSeconds\": " << number() << ", \"max\": {\"initSeconds\": " << number()
      << ", \"banner\": {\"fill\": " << number() << ", \"latency\": " << number()
      << ", \"revenue\": " << number() << "}, \"units\": {\"u\": {\"fill\": " << number()
      << "}}}, \"admob\": {\"interstitial\": {\"revenue\": " << number()
      << "}, \"adapters\": {\"a\": {\"ready\": " << (Chance(0.8) ? "true" : number()) << "}}}}";
    return j.str();
  }

 private:
  std::mt19937 random_;
};

// The components whose operations the run calls at random.
std::vector<engine::Component*> AdComponents(engine::World& world) {
  static const std::vector<std::string> types = {"Ads_Manager",      "AdTimer", "InternetChecker",
                                                 "ShowMediumBanner", "ForAds",  "Tesk_FirebaseHandler"};
  // Components without a type have no name to match, and those already being destroyed are left
  // out so that no operation is called on them.
  std::vector<engine::Component*> out;
  for (engine::GameObject* go : world.Objects())
    for (engine::Component* c : go->Components())
      if (c->Type() && !c->IsDestroying() &&
          std::find(types.begin(), types.end(), c->Type()->name) != types.end())
        out.push_back(c);
  return out;
}

// Why a line of adrevenue.jsonl is not a real payment, or "".
std::string BadPayment(const std::string& line) {
  nlohmann::json j;
  engine::JsonProblem problem;
  if (!engine::ParseJsonText(line, j, problem, false)) return "not JSON: " + engine::Describe(problem);
  // The contains test comes first because it is false for a line that is not an object, where
  // indexing by key would throw, and because indexing a missing key would insert it.
  if (!j.contains("revenue") || !j["revenue"].is_number()) return "no revenue";
  double r = j["revenue"].get<double>();
  // NaN needs the isfinite test: it is neither below 0 nor above the maximum, so the two
  // comparisons alone would accept it.
  if (!std::isfinite(r) || r < 0 || r > engine::AdsProfile::kMaxRevenue)
    return "revenue " + j["revenue"].dump();
  return "";
}

}  // namespace

int AdChaos(double seconds, unsigned seed) {
  auto start = std::chrono::steady_clock::now();
  RegisterTypes();
  engine::LogSink::SetStdout(false);
  fs::path data = fs::temp_directory_path() / ("varkhold-ads-" + std::to_string(::getpid()));
  // Process ids are reused, and records left by an earlier run under the same id would be counted
  // as this run's payments and events.
  fs::remove_all(data);
  engine::RuntimeConfig config;
  config.dataDir = data;
  config.seed = seed;
  config.headless = true;
  engine::Runtime rt(config);
  engine::InstallEngineSystems(rt);
  int scene = rt.content->SceneIndex("AdsTest");
  if (auto errors = rt.scenes.LoadNow(scene); !errors.empty()) return Result(false, errors[0].Message());

  Chaos chaos(seed);
  auto& hub = engine::Services::Hub();
  long frames = 0, calls = 0, files = 0, refused = 0, focusChanges = 0, networkChanges = 0;
  // The run is bounded by real time, so the same seed gives the same sequence of choices but not
  // the same number of frames.
  while (Since(start) < seconds) {
    // Each chance is drawn anew per frame: over 1,000 frames expect about 200 profile changes, 20
    // network changes, 20 focus changes and 10 profile files.
    if (chaos.Chance(0.2)) chaos.ShakeProfile(hub.Profile());
    if (chaos.Chance(0.02)) {
      engine::NetworkReachability r[] = {engine::NetworkReachability::NotReachable,
                                         engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                                         engine::NetworkReachability::ReachableViaLocalAreaNetwork};
      engine::Network::SetReachability(r[chaos.Pick(3)]);
      ++networkChanges;
    }
    if (chaos.Chance(0.02)) {
      // The new state may equal the current one, so the count is of notifications sent, and
      // repeated ones are part of the test.
      engine::AppFocus::Notify(chaos.Chance(0.5));
      ++focusChanges;
    }
    if (chaos.Chance(0.01)) {
      auto file = data / "chaos-ads.json";
      // The stream is a temporary, closed and flushed at the end of this statement. Kept in a
      // named variable, it could still hold the text in its buffer when ReadFile opens the file
      // below.
      std::ofstream(file) << chaos.ProfileText();
      engine::AdsProfile profile;
      std::string error;
      ++files;
      if (profile.ReadFile(file.string(), error)) {
        if (!(profile.fullscreenSeconds >= 0 && profile.fullscreenSeconds <= engine::AdsProfile::kMaxSeconds))
          return Result(false, "a profile file was read with fullscreenSeconds " +
                                   std::to_string(profile.fullscreenSeconds));
        // Only a profile that was read reaches the hub. A refused file leaves the live one as it
        // was, because reading goes into a separate object.
        hub.Profile() = profile;
      } else {
        ++refused;
        if (error.find("chaos-ads.json") == std::string::npos)
          return Result(false, "a refusal without the file: " + error);
      }
    }
    if (chaos.Chance(0.1)) {
      // Gathered again each time, since the frames and operations in between may have added or
      // destroyed components and old pointers could dangle.
      auto components = AdComponents(rt.world);
      if (!components.empty()) {
        engine::Component* c = components[chaos.Pick(components.size())];
        const auto& ops = c->Type()->operations;
        if (!ops.empty()) {
          const engine::OperationInfo& op = ops[chaos.Pick(ops.size())];
          engine::OpArg arg;
          // The argument's type has to follow the kind the operation declares. For None it stays
          // as default-constructed.
          switch (op.arg) {
            case engine::ArgKind::Bool:
              arg = chaos.Chance(0.5);
              break;
            case engine::ArgKind::Int:
              arg = chaos.AnyInt();
              break;
            case engine::ArgKind::Float:
              arg = static_cast<float>(chaos.Chance(0.8) ? chaos.Uniform(0, 1) : chaos.Odd());
              break;
            case engine::ArgKind::String:
              arg = std::string(chaos.Chance(0.5) ? "" : "chaos");
              break;
            case engine::ArgKind::None:
              break;
          }
          op.call(*c, arg);
          ++calls;
        }
      }
    }
    // An ad on screen is closed by hand with a chance of 1 in 20 per frame, so some are cut short
    // and others run on.
    if (hub.FullscreenShowing() && chaos.Chance(0.05)) hub.CloseFullscreenAd();
    // One frame in a hundred is a stall of 1 to 30 seconds, the rest last 1 to 100 ms. The rare
    // stalls supply most of the simulated time: about 0.155 of the average 0.205 seconds per
    // frame.
    rt.Frame(chaos.Chance(0.01) ? chaos.Uniform(1, 30) : chaos.Uniform(0.001, 0.1));
    ++frames;
    // Checked after every frame, so a bad time is reported in the frame where it first appears.
    if (!std::isfinite(rt.clock.timeScale) || !std::isfinite(rt.clock.time))
      return Result(false, "time became " + std::to_string(rt.clock.time) + " at scale " +
                               std::to_string(rt.clock.timeScale));
  }

  long payments = 0;
  std::ifstream revenue(data / "adrevenue.jsonl");
  // The count rises only after a line has passed, and a file that does not exist gives zero
  // payments rather than a failure.
  for (std::string line; std::getline(revenue, line); ++payments)
    if (std::string why = BadPayment(line); !why.empty())
      return Result(false, "a payment record holds " + why + ": " + line);
  long events = 0;
  std::ifstream analytics(data / "analytics.jsonl");
  for (std::string line; std::getline(analytics, line); ++events) {
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJsonText(line, j, problem, false))
      return Result(false, "an analytics line is not JSON: " + line);
  }
  // Reached only when every check has passed. The failing returns above leave the folder and its
  // records in place.
  fs::remove_all(data);
  return Result(true, std::to_string(frames) + " frames, " + std::to_string(calls) + " ad operations, " +
                          std::to_string(networkChanges) + " network and " + std::to_string(focusChanges) +
                          " focus changes, " + std::to_string(files) + " profile files (" +
                          std::to_string(refused) + " refused); " + std::to_string(payments) +
                          " payments, all real amounts; " + std::to_string(events) + " analytics events");
}

}  // namespace soak
