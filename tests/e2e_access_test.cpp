// The built binary played by keyboard alone, as a window is, and read as assistive technology
// reads it: the trace's a11y entries on each screen, in Spanish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Test 2 by keyboard: Shift+Tab from no focus reaches the last control, Tab the first; "1"
// chooses picture 1 in all ten rounds (weights 2 4 4 4 3 1 3 3 2 4: 30 in all).
TEST(E2EAccess, AWholeTestByKeyboardWithTheScreenReadOnEveryScreen) {
  const fs::path dir = fs::temp_directory_path() / "vellaro_e2e_access";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream script;
  script << "60 a11y\n"                                          // the splash
         << "124 a11y\n125 key shift+tab\n126 key enter\n"        // the main menu: Continue
         << "149 a11y\n150 key tab\n151 key tab\n152 key tab\n153 key enter\n"  // Back, test 1, test 2
         << "179 a11y\n180 key tab\n181 key enter\n";             // the instructions: Start
  for (int r = 0; r < 10; ++r) script << 204 + 55 * r << " a11y\n" << 205 + 55 * r << " key 1\n";
  script << "780 a11y\n780 state\n781 key shift+tab\n782 key enter\n800 a11y\n";
  std::ofstream(dir / "keys.txt") << script.str();
  const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --seed 3 --lang es --storage " +
                          (dir / "store").string() + " --script " + (dir / "keys.txt").string() + " --trace " +
                          (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::vector<nlohmann::json> views, states;
  std::ifstream in(dir / "t.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e.contains("a11y")) views.push_back(e);
    if (e.contains("state")) states.push_back(e["state"]);
  }
  ASSERT_EQ(views.size(), 16u);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["screen"], "room_resultado");
  EXPECT_EQ(states[0]["app_globals"]["puntos"], 30);

  // Every entry's form: roles, names, boxes; an action exactly on the controls.
  const std::set<std::string> roles = {"heading", "text", "button", "link", "img"};
  // "tap X Y" with whole X and Y.
  auto is_tap = [](const std::string& s) {
    int x = 0, y = 0, end = 0;
    return std::sscanf(s.c_str(), "tap %d %d%n", &x, &y, &end) == 2 && end == static_cast<int>(s.size());
  };
  for (const auto& v : views) {
    for (const auto& it : v["a11y"]["items"]) {
      const std::string role = it["role"];
      EXPECT_TRUE(roles.count(role)) << it;
      EXPECT_FALSE(it["name"].get<std::string>().empty()) << it;
      ASSERT_EQ(it["box"].size(), 4u) << it;
      const bool control = role == "button" || role == "link";
      EXPECT_EQ(it.contains("action"), control) << it;
      if (control) {
        EXPECT_TRUE(is_tap(it["action"].get<std::string>())) << it;
      }
    }
  }
  auto heard = [&](size_t i) {
    std::vector<std::string> out;
    for (const auto& it : views[i]["a11y"]["items"]) out.push_back(it["role"].get<std::string>() + " " + it["name"].get<std::string>());
    return out;
  };
  auto screen = [&](size_t i) { return views[i]["a11y"]["screen"].get<std::string>(); };
  EXPECT_EQ(screen(0), "room_portada");
  EXPECT_EQ(heard(0), (std::vector<std::string>{"img Vellaro"}));
  EXPECT_EQ(screen(1), "room_menu");
  EXPECT_EQ(heard(1).front(), "button Atrás");
  EXPECT_EQ(heard(1).back(), "button Continuar");
  EXPECT_EQ(screen(2), "room_menu_tests");
  EXPECT_EQ(heard(2).size(), 6u);
  EXPECT_EQ(screen(3), "room_instrucciones");
  EXPECT_EQ(heard(3).back(), "button Empezar el test");
  for (size_t r = 0; r < 10; ++r) {
    EXPECT_EQ(screen(4 + r), "room_test") << r;
    const auto& items = views[4 + r]["a11y"]["items"];
    std::vector<int> keys;
    for (const auto& it : items)
      if (it.contains("key")) keys.push_back(it["key"]);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4})) << r;
    EXPECT_EQ(heard(4 + r).back(), "text " + std::to_string(r + 1) + "/10");
  }
  EXPECT_EQ(screen(14), "room_resultado");
  EXPECT_EQ(heard(14).back(), "button Elegir otro test");
  EXPECT_EQ(screen(15), "room_menu_tests");
  fs::remove_all(dir);
}

}  // namespace
