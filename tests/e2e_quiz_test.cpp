// The built binary plays a whole test by script, from the splash to the result and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Parses each line as its own JSON value, in file order. A cut or empty line makes parse throw,
// which fails the test; a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadTrace(const fs::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Option button 1 in all ten rounds of test 2: weights 2 4 4 4 3 1 3 3 2 4, 30 in all.
TEST(E2EQuiz, AWholeTestByScriptReachesItsBandAndReturnsToTheTestSelection) {
  const fs::path dir = fs::temp_directory_path() / "vellaro_e2e_quiz";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream script;
  script << "125 tap 300 700\n"   // main menu → test selection
         << "150 tap 300 500\n"   // test 2
         << "176 tap 300 600\n";  // instructions → round 1
  // Taps fall on frames 200, 255, ... 695, one per round. The loop leaves frame at 750, so result
  // below is 750 - 55 + 40 = 735.
  int frame = 200;
  for (int r = 1; r <= 10; ++r, frame += 55) script << frame << " tap 155 450\n";
  const int result = frame - 55 + 40;  // the last round's transition switches here
  // Asks for a state at 775 on the result screen, taps at 780, and asks again at 795, once the way
  // back has ended.
  script << result + 40 << " state\n" << result + 45 << " tap 300 600\n" << result + 60 << " state\n";
  // The temporary stream closes at the end of this statement, so the script is whole on disk
  // before the binary starts.
  std::ofstream(dir / "play.txt") << script.str();

  const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --seed 7 --lang pt --storage " +
                          (dir / "store").string() + " --log " + (dir / "log.txt").string() +
                          " --script " + (dir / "play.txt").string() + " --trace " +
                          (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::vector<std::pair<long, std::string>> switches;
  std::vector<nlohmann::json> states;
  for (const auto& e : ReadTrace(dir / "t.jsonl")) {
    if (e.contains("switch")) switches.push_back({e["frame"], e["switch"]});
    if (e.contains("state")) states.push_back(e["state"]);
  }
  std::vector<std::pair<long, std::string>> expected = {
      {102, "room_menu"}, {134, "room_menu_tests"}, {159, "room_instrucciones"}, {185, "room_test"}};
  // Nine switches, each 40 frames after its tap: 200 + 40 = 240 up to 640 + 40 = 680. The tenth
  // tap leads to the result room at 735 instead.
  for (long f = 240; f <= 680; f += 55) expected.push_back({f, "room_test"});
  expected.push_back({735, "room_resultado"});
  // Menu taps switch rooms 9 frames later, as 125 to 134 above, so the tap at 780 gives 789.
  expected.push_back({result + 45 + 9, "room_menu_tests"});
  EXPECT_EQ(switches, expected);

  ASSERT_EQ(states.size(), 2u);
  const auto& at_result = states[0];
  EXPECT_EQ(at_result["screen"], "room_resultado");
  EXPECT_EQ(at_result["app_globals"]["puntos"], 30);
  // The round counter stands one past the tenth round once the test is over.
  EXPECT_EQ(at_result["app_globals"]["ronda"], 11);
  EXPECT_EQ(at_result["app_globals"]["puntos_test"], nlohmann::json({2, 4, 4, 4, 3, 1, 3, 3, 2, 4}));
  std::string thermometer, band_name;
  for (const auto& o : at_result["objects"]) {
    if (o["kind"] == "termometro") thermometer = o["sprite"];
    if (o["kind"] == "main_resultado") band_name = o["fields"]["texto_resultado1"];
  }
  EXPECT_EQ(thermometer, "spr_termo_3");
  EXPECT_FALSE(band_name.empty());
  EXPECT_EQ(states[1]["screen"], "room_menu_tests");
  fs::remove_all(dir);
}

}  // namespace
