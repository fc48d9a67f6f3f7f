// The ads test scene through the real program: the scripted network line drives the
// no-internet panel and game time, and the try-again button brings them back.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace {

// The dump stays null when the program wrote no file and becomes a discarded value when the text
// does not parse, so callers check is_object() before using it.
struct Played {
  int code = 0;
  std::string out;
  nlohmann::json dump;
};

// Runs the program once in a temporary directory. Output and dump are copied into the result,
// because the directory object ends with this call.
Played Play(const std::string& timeline, int frames) {
  testing_support::TempDir dir;
  std::ofstream(dir.Path() / "input.txt") << timeline;
  Played run;
  auto dumpFile = dir.Path() / "dump.json";
  // Appended piece by piece: gcc 12 misreads a long chain of temporaries as an overflow.
  std::string arguments = "--headless --scene AdsTest --fixed-dt 0.02 --frames ";
  arguments += std::to_string(frames);
  arguments += " --input " + (dir.Path() / "input.txt").string();
  arguments += " --dump " + dumpFile.string();
  arguments += " --data-dir " + (dir.Path() / "data").string();
  run.code = testing_support::RunProgram(arguments, &run.out);
  std::ifstream in(dumpFile);
  if (in) run.dump = nlohmann::json::parse(in, nullptr, false);
  return run;
}

// The pointer refers into the given dump and is valid only while that dump lives; null means that
// no object has this path.
const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// Requires ConnectivityCanvas to be in the dump, as the lookup is dereferenced unchecked. Without
// an InternetChecker component the answer is false.
bool Connected(const nlohmann::json& dump) {
  for (const auto& c : (*Object(dump, "ConnectivityCanvas"))["components"])
    if (c["type"] == "InternetChecker") return c["fields"]["isConnected"];
  return false;
}

TEST(AdsScene, ScriptedNetworkLossStopsTimeUntilTryAgainFindsNetwork) {
  const std::string panel = "ConnectivityCanvas/NoInternetPanel";
  // At 0.02 s a frame, the network drops at 2 s, the tap comes at 8 s and the dump is taken at 9
  // s.
  Played offline = Play("frame 100 network none\nframe 400 tap " + panel + "/TryAgain\n", 450);
  ASSERT_EQ(offline.code, 0) << offline.out;
  ASSERT_TRUE(offline.dump.is_object()) << offline.out;
  ASSERT_NE(Object(offline.dump, panel), nullptr);
  EXPECT_TRUE((*Object(offline.dump, panel))["active"].get<bool>());
  EXPECT_EQ(offline.dump["timeScale"], 0.0) << "try-again while still offline changes nothing";
  EXPECT_FALSE(Connected(offline.dump));

  // Here the network is back at 6 s, before the tap at 7 s, so the same button now closes the
  // panel and restarts time.
  Played back =
      Play("frame 100 network none\nframe 300 network lan\nframe 350 tap " + panel + "/TryAgain\n", 400);
  ASSERT_EQ(back.code, 0) << back.out;
  ASSERT_TRUE(back.dump.is_object()) << back.out;
  EXPECT_FALSE((*Object(back.dump, panel))["active"].get<bool>());
  EXPECT_EQ(back.dump["timeScale"], 1.0);
  EXPECT_TRUE(Connected(back.dump));

  for (const char* secret : {"local-max-", "local-admob-"}) {
    EXPECT_EQ(offline.out.find(secret), std::string::npos) << secret;
    EXPECT_EQ(back.out.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
