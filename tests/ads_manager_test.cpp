// The ad manager on the fake platform: start-up, notifications, retries and advert pacing.
#include <gtest/gtest.h>

#include "ads/gestion_publi.h"
#include "ads/options_overlay.h"
#include "ads_test_helpers.h"
#include "core/store.h"

namespace vellaro {
namespace {

using nlohmann::json;
using testing::Ads;
using testing::Change;
using testing::Harness;
using testing::LinesSince;
using testing::Notify;
using testing::SdkLine;
using Strings = std::vector<std::string>;

// The main menu with the arriving transition gone and its input enabled.
void ReadyMenu(Harness& h) {
  h.ToMenu();
  // The arriving transition clears by frame 112, so these 20 frames end at 122 with ten to spare.
  // The first of them also counts the switch to the menu, so contador_publi is already 1 on return
  // and a test that needs another count must set it afterwards.
  h.Run(20);
}

TEST(AdsStart, ThreeFramesAfterCreateWithTheTestDeviceRule) {
  const std::string first(build::kTestDevices[0]), last(build::kTestDevices[6]);
  // The lowered copy shows that ids are compared with case. It differs from the listed id only if
  // that id holds a capital letter; without one, this row would expect false for an id that
  // matches.
  std::string lower = first;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
  struct Case {
    std::string id;
    bool test_device;
  };
  for (const Case& c : {Case{first, true}, Case{last, true}, Case{lower, false},
                        Case{first + " ", false}, Case{first.substr(1), false}, Case{"", false},
                        Case{"00000000000000000000000000000000", false}}) {
    Harness h;
    h.fp.services.device = c.id;
    h.Run(2);
    // The id must not be read in frames 1 and 2. The mark is taken after them, so the list
    // compared below belongs to frame 3 alone.
    EXPECT_EQ(h.fp.services.log.count_of("DeviceId"), 0u);
    size_t mark = h.calls().size();
    h.Frame();  // frame 3
    // The order matters as well as the set: the id is read first, a listed device is declared as a
    // test device next, and initialising comes last, so the declaration is already in place when
    // the service starts.
    Strings want = {"DeviceId()"};
    if (c.test_device) want.push_back("AdsSetTestDevice()");
    want.push_back("AdsInitialize()");
    EXPECT_EQ(h.CallsSince(mark), want) << "id \"" << c.id << "\"";
    EXPECT_EQ(LinesSince(h, 0), (Strings{"Iniciamos publicidad", "El id de telefono es: " + c.id}));
  }
}

TEST(AdsNotifications, InitialisedCreatesTheBannerAndRequestsConsent) {
  Harness h;
  h.Run(5);
  // Raised by hand so that the reset to 0 checked below is visible; on a flag that was already 0
  // that check would prove nothing.
  Ads(h).intersticial_cargado = 1;
  size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
  Notify(h, {{"type", "AdsInitialized"}});
  EXPECT_EQ(h.CallsSince(mark), (Strings{"BannerCreate(6,true)", "ConsentRequestInfoUpdate(3)"}));
  EXPECT_EQ(Ads(h).intersticial_cargado, 0);
  EXPECT_EQ(LinesSince(h, lines), Strings{SdkLine(": {\"type\":\"AdsInitialized\"}")});
}

// This kind writes its result line before the JSON line, the reverse of the consent kinds, and the
// note about an odd "success" comes after both. Comparing whole lists pins that order. In the JSON
// text "success" precedes "type", though the notes are built the other way round, because
// nlohmann::json keeps object keys sorted.
TEST(AdsNotifications, ReviewResultLinesInOrder) {
  const std::string page = own_details_page();
  const std::string kOddSuccess =
      SdkLine(": ReviewResult taken as a failure: its \"success\" is neither true nor false");
  struct Case {
    json note;
    Strings calls, lines;
  };
  const Case cases[] = {
      {{{"type", "ReviewResult"}, {"success", true}},
       {},
       {"Review Success", SdkLine(": {\"success\":true,\"type\":\"ReviewResult\"}")}},
      {{{"type", "ReviewResult"}, {"success", false}},
       {"OpenUrl(\"" + page + "\",\"_blank\",\"resizable=0\")"},
       {"Review Failed", SdkLine(": {\"success\":false,\"type\":\"ReviewResult\"}")}},
      // No "success" at all is no success.
      {{{"type", "ReviewResult"}},
       {"OpenUrl(\"" + page + "\",\"_blank\",\"resizable=0\")"},
       {"Review Failed", SdkLine(": {\"type\":\"ReviewResult\"}")}},
      // Only JSON true is a success: a text, a number or null fails the same way, with a note.
      {{{"type", "ReviewResult"}, {"success", "true"}},
       {"OpenUrl(\"" + page + "\",\"_blank\",\"resizable=0\")"},
       {"Review Failed", SdkLine(": {\"success\":\"true\",\"type\":\"ReviewResult\"}"), kOddSuccess}},
      {{{"type", "ReviewResult"}, {"success", 1}},
       {"OpenUrl(\"" + page + "\",\"_blank\",\"resizable=0\")"},
       {"Review Failed", SdkLine(": {\"success\":1,\"type\":\"ReviewResult\"}"), kOddSuccess}},
      {{{"type", "ReviewResult"}, {"success", nullptr}},
       {"OpenUrl(\"" + page + "\",\"_blank\",\"resizable=0\")"},
       {"Review Failed", SdkLine(": {\"success\":null,\"type\":\"ReviewResult\"}"), kOddSuccess}},
  };
  for (const Case& c : cases) {
    // A new app for each row, so that a page opened by one failure cannot show up in the calls of
    // the next.
    Harness h;
    h.Run(5);
    size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
    Notify(h, c.note);
    EXPECT_EQ(h.CallsSince(mark), c.calls) << c.note.dump();
    EXPECT_EQ(LinesSince(h, lines), c.lines) << c.note.dump();
  }
}

TEST(AdsConsent, FormShownWritesTheTypeLineExceptForTypeThree) {
  const char* words[] = {"UNKNOWN", "NON_PERSONALIZED", "PERSONALIZED", "DECLINED"};
  for (int t = 0; t <= 3; ++t) {
    Harness h;
    h.Run(5);
    // The codes are set before the notification because the manager asks the service for them
    // while it handles it; the notification itself carries neither.
    h.fp.services.consent_type = t;
    h.fp.services.consent_status = 3;
    size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
    Notify(h, {{"type", "ConsentFormShown"}});
    // Built with the JSON line last and then rotated, which brings that line to the front. For
    // type 3 the list holds one line and the rotation leaves it as it is.
    Strings want;
    if (t < 3) want.push_back(SdkLine(std::string(" ConsentType: ") + words[t]));
    want.push_back(SdkLine(": {\"type\":\"ConsentFormShown\"}"));
    // The JSON line comes before the reaction that writes the type line.
    std::rotate(want.begin(), want.end() - 1, want.end());
    EXPECT_EQ(LinesSince(h, lines), want) << "type " << t;
    EXPECT_EQ(Ads(h).type, words[t]);
    EXPECT_EQ(Ads(h).status, "OBTAINED");
    // Type 1 reads NON_PERSONALIZED, yet the word alone does not switch the adverts over; the
    // switch belongs to the failure kinds tested further down.
    EXPECT_EQ(h.fp.services.log.count_of("AdsSetNonPersonalized"), 0u);
    EXPECT_EQ(h.CallsSince(mark).front(), "ConsentGetType()");
  }
}

TEST(AdsConsent, StatusTwoLoadsTheFormAndALoadedFormIsShown) {
  for (int status : {0, 1, 2, 3}) {
    Harness h;
    h.Run(5);
    h.fp.services.consent_status = status;
    h.fp.services.consent_type = 1;
    size_t mark = h.calls().size();
    Notify(h, {{"type", "ConsentInfoUpdated"}});
    // Each app receives a single consent notification, so the count over its whole log can stand
    // for this one reaction.
    EXPECT_EQ(h.fp.services.log.count_of("ConsentLoad"), status == 2 ? 1u : 0u) << status;
    EXPECT_EQ(h.fp.services.log.count_of("AdsSetNonPersonalized"), 0u);
    const char* sw[] = {"UNKNOWN", "NOT_REQUIRED", "REQUIRED", "OBTAINED"};
    EXPECT_EQ(Ads(h).status, sw[status]);
    EXPECT_EQ(Ads(h).type, "NON_PERSONALIZED");
    auto since = h.CallsSince(mark);
    // The last call also fixes the order: type is read before status, and the form is loaded after
    // both. With status 2 the list ends in ConsentLoad(); with 0, 1 or 3 nothing follows the
    // status read.
    EXPECT_EQ(since.back(), status == 2 ? "ConsentLoad()" : "ConsentGetStatus()") << status;
  }
  Harness h;
  h.Run(5);
  size_t mark = h.calls().size();
  Notify(h, {{"type", "ConsentFormLoaded"}});
  EXPECT_EQ(h.CallsSince(mark), Strings{"ConsentShow()"});
}

TEST(AdsConsent, ACodeOutsideTheTableLeavesTheWord) {
  Harness h;
  h.Run(5);
  h.fp.services.consent_status = 2;
  h.fp.services.consent_type = 2;
  // A failed update refreshes both words too, so it serves here to put known ones in place: code 2
  // gives REQUIRED for the status and PERSONALIZED for the type.
  Notify(h, {{"type", "ConsentInfoUpdateFailed"}});
  const Strings words = {"REQUIRED", "PERSONALIZED"};
  EXPECT_EQ((Strings{Ads(h).status, Ads(h).type}), words);
  // The words run from code 0 to 3, so 4 is the first past the end and -1 the first below it.
  // Neither may index the table or blank the word. The app is kept between codes, so the words
  // must survive all three in turn.
  for (int code : {4, -1, 99}) {
    h.fp.services.consent_status = code;
    h.fp.services.consent_type = code;
    Notify(h, {{"type", "ConsentInfoUpdated"}});
    EXPECT_EQ((Strings{Ads(h).status, Ads(h).type}), words) << code;
  }
}

TEST(AdsConsent, EveryFailureSwitchesToNonPersonalised) {
  for (const char* kind : {"ConsentInfoUpdateFailed", "ConsentFormLoadFailed", "ConsentFormShowFailed"}) {
    Harness h;
    h.Run(5);
    size_t mark = h.calls().size();
    Notify(h, {{"type", kind}});
    // An update failure makes three calls, the type and status reads and then the switch. The two
    // form failures make the switch alone.
    auto since = h.CallsSince(mark);
    EXPECT_EQ(since.back(), "AdsSetNonPersonalized(true)") << kind;
    EXPECT_EQ(h.fp.services.log.count_of("AdsSetNonPersonalized"), 1u) << kind;
    // Only the update failure refreshes the words first.
    EXPECT_EQ(since.size(), std::string(kind) == "ConsentInfoUpdateFailed" ? 3u : 1u) << kind;
  }
}

TEST(AdsRetries, EachFailureStartsItsNineHundredFramesAfresh) {
  struct Case {
    const char* failure;
    const char* line;
    const char* retry;
  };
  // Banner and interstitial share the same 900-frame rule and differ in the message and in the
  // call that is repeated.
  for (const Case& c : {Case{"BannerLoadFailed", "BANNER FAILED ON LOAD", "BannerCreate(6,true)"},
                        Case{"InterstitialLoadFailed", "Interstitial FAILED ON LOAD",
                             "InterstitialLoad()"}}) {
    Harness h;
    h.Run(5);
    size_t lines = h.fp.services.debug_lines.size();
    Notify(h, {{"type", c.failure}});  // frame 6
    EXPECT_EQ(LinesSince(h, lines),
              (Strings{SdkLine(": {\"type\":\"" + std::string(c.failure) + "\"}"), c.line}));
    h.Run(499);
    Notify(h, {{"type", c.failure}});  // frame 506: counting starts again
    size_t mark = h.calls().size();
    h.Run(899);                        // to frame 1405: the first 900 (frame 906) passed unused
    // These frames cross from the splash to the main menu, which makes calls of its own, so the
    // retry is counted by name instead of comparing the whole list.
    auto before = h.CallsSince(mark);
    EXPECT_EQ(std::count(before.begin(), before.end(), std::string(c.retry)), 0) << c.failure;
    // Set just before the retry is due, to show that starting a new interstitial load drops the
    // flag. The banner row sets it too but does not check it.
    Ads(h).intersticial_cargado = 1;
    h.Frame();  // frame 1406 = 506 + 900
    auto at = h.CallsSince(mark);
    EXPECT_EQ(std::count(at.begin(), at.end(), std::string(c.retry)), 1) << c.failure;
    if (std::string(c.failure) == "InterstitialLoadFailed") {
      EXPECT_EQ(Ads(h).intersticial_cargado, 0);
    }
    // No limit: another failure, another retry 900 frames on.
    Notify(h, {{"type", c.failure}});
    // The third failure arrived in frame 1407, so its retry falls in frame 2307, the last of the
    // 900 run here.
    mark = h.calls().size();
    h.Run(900);
    at = h.CallsSince(mark);
    EXPECT_EQ(std::count(at.begin(), at.end(), std::string(c.retry)), 1) << c.failure;
  }
}

TEST(AdsBanner, ALoadedBannerIsHiddenOnTheSplashAndUnderTheExitDialogOnly) {
  enum Where { splash, menu, dialog, overlay };
  for (Where w : {splash, menu, dialog, overlay}) {
    Harness h;
    if (w == splash) {
      h.Run(10);
    } else {
      // The back key is refused while the arriving transition clears, so the dialog can be opened
      // only from a settled menu.
      ReadyMenu(h);
      if (w == dialog) h.Back();
      if (w == overlay) open_options_overlay(h.rt());
    }
    // Opening the exit dialog hides the banner itself. The mark comes after that, so the single
    // BannerHide() expected for the dialog is the answer to BannerLoaded.
    size_t mark = h.calls().size();
    Notify(h, {{"type", "BannerLoaded"}});
    auto since = h.CallsSince(mark);
    EXPECT_EQ(std::count(since.begin(), since.end(), "BannerHide()"),
              w == splash || w == dialog ? 1 : 0)
        << w;
  }
}

// Three outcomes are told apart. A note that is no object, or has no "type", leaves no line; a
// "type" that is not text is logged and then reported as ignored; an unknown kind is logged and
// nothing more.
TEST(AdsNotifications, OddShapesAreLoggedAndChangeNothing) {
  struct Case {
    json note;
    Strings lines;  // empty: ignored without a word
  };
  const Case cases[] = {
      {json::object(), {}},
      {{{"kind", "AdsInitialized"}}, {}},
      {json::array({"type", "AdsInitialized"}), {}},
      {json("AdsInitialized"), {}},
      {json(nullptr), {}},
      {{{"type", 7}},
       {SdkLine(": {\"type\":7}"), SdkLine(": notification ignored: its \"type\" is not text")}},
      {{{"type", {{"name", "AdsInitialized"}}}},
       {SdkLine(": {\"type\":{\"name\":\"AdsInitialized\"}}"),
        SdkLine(": notification ignored: its \"type\" is not text")}},
      {{{"type", "NoSuchKind"}, {"x", 1}}, {SdkLine(": {\"type\":\"NoSuchKind\",\"x\":1}")}},
      {{{"type", "Banner\xff"}}, {SdkLine(": {\"type\":\"Banner\xEF\xBF\xBD\"}")}},
  };
  for (const Case& c : cases) {
    Harness h;
    ReadyMenu(h);
    // The settled menu makes no calls in an idle frame and leaves these fields alone, so any
    // difference after the notification would come from the notification.
    const json before = Ads(h).fields();
    size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
    Notify(h, c.note);
    // One row holds the byte 0xFF, which is not valid UTF-8. A plain dump() would throw on it, so
    // the failure message uses the replacing handler, which yields the same EF BF BD bytes the
    // expected line contains.
    EXPECT_EQ(LinesSince(h, lines), c.lines) << c.note.dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_TRUE(h.CallsSince(mark).empty());
    EXPECT_EQ(Ads(h).fields(), before);
  }
  // Extra entries do not keep a known kind from its reaction.
  Harness h;
  h.Run(5);
  Notify(h, {{"type", "InterstitialLoaded"}, {"unit", "x"}, {"n", {1, 2}}});
  EXPECT_EQ(Ads(h).intersticial_cargado, 1);
}

// Runs a change and returns the debug lines and calls of the frame that counts it.
std::pair<Strings, Strings> CountedChange(Harness& h, int screen) {
  // Change ends on the frame that makes the screen, before the change is counted, so the mark
  // below leaves out the calls of the screen's creation. An ASSERT that fails inside Change leaves
  // only Change; the frame below still runs.
  Change(h, screen);
  size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
  h.Frame();
  return {LinesSince(h, lines), h.CallsSince(mark)};
}

TEST(AdsPacing, ARunFromTheStartPreloadsOnTheNinthChangeAndShowsOnTheReturn) {
  Harness h;
  h.ToMenu();
  h.Frame();
  EXPECT_EQ(Ads(h).contador_publi, 1);
  EXPECT_EQ(Ads(h).num_fades_publi, 10);
  // Thirteen changes follow the first: test selection, instructions, ten rounds and the result,
  // which brings the count to 14. The test selection is passed at change 2, when the count is
  // still 1, so no advert is decided there.
  std::vector<int> road = {room_menu_tests, room_instrucciones};
  for (int i = 0; i < 10; ++i) road.push_back(room_test);
  road.push_back(room_resultado);
  int change = 1;
  for (int screen : road) {
    ++change;
    auto [lines, calls] = CountedChange(h, screen);
    // The line shows the count before this change is added: change 9 logs 8, and that 8 is what
    // triggers the preload.
    EXPECT_EQ(lines.at(0), "Num publi: " + std::to_string(change - 1));
    EXPECT_EQ(lines.at(1), "Room: " + h.rt().screen_name(screen));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InterstitialLoad()"), change == 9 ? 1 : 0)
        << "change " << change;
    EXPECT_EQ(Ads(h).contador_publi, change);
  }
  EXPECT_EQ(Ads(h).contador_publi, 14);
  Notify(h, {{"type", "InterstitialLoaded"}});
  Change(h, room_menu_tests);
  EXPECT_EQ(h.fp.services.log.count_of("InterstitialShow"), 0u);
  EXPECT_EQ(Ads(h).contador_publi, 14);  // the entry sees the count without this change
  size_t mark = h.calls().size(), lines = h.fp.services.debug_lines.size();
  h.Frame();  // one frame after the arrival
  EXPECT_EQ(LinesSince(h, lines),
            (Strings{"Num publi: 14", "Room: room_menu_tests", "MUESTRA INTERSTICIAL"}));
  auto calls = h.CallsSince(mark);
  Strings ads_calls;
  // Keeps the calls that begin with "Interstitial", so that other calls made in the same frame do
  // not matter.
  for (const auto& c : calls)
    if (c.rfind("Interstitial", 0) == 0) ads_calls.push_back(c);
  EXPECT_EQ(ads_calls, (Strings{"InterstitialIsLoaded()", "InterstitialShow()"}));
  EXPECT_EQ(Ads(h).contador_publi, 0);
  EXPECT_EQ(Ads(h).intersticial_cargado, 1);  // a show does not clear the flag
}

TEST(AdsPacing, TheDecisionOnlyOnTheTestSelectionAtTenOrMore) {
  struct Case {
    int count;
    int flag;
    bool service_ready;
    int screen;
    const char* decision;  // nullptr: no decision, the count only rises
    int after;
  };
  // The test uses the count before the change: 10 is enough, while 9 gives no decision even with
  // an advert ready and merely rises to 10. Either the flag or the service's own answer is enough
  // to show. A decision resets the count to 0 even when nothing could be shown, so the wait starts
  // over.
  const Case cases[] = {
      {10, 0, false, room_menu_tests, "INTERSTICIAL AUN CARGANDO", 0},
      {10, 1, false, room_menu_tests, "MUESTRA INTERSTICIAL", 0},
      {11, 0, true, room_menu_tests, "MUESTRA INTERSTICIAL", 0},
      {9, 1, true, room_menu_tests, nullptr, 10},
      {12, 1, true, room_instrucciones, nullptr, 13},
      {8, 0, false, room_instrucciones, nullptr, 9},
  };
  for (const Case& c : cases) {
    Harness h;
    ReadyMenu(h);
    Ads(h).contador_publi = c.count;
    Ads(h).intersticial_cargado = c.flag;
    h.fp.services.interstitial_loaded = c.service_ready;
    auto [lines, calls] = CountedChange(h, c.screen);
    Strings want = {"Num publi: " + std::to_string(c.count), "Room: " + h.rt().screen_name(c.screen)};
    if (c.decision) want.push_back(c.decision);
    EXPECT_EQ(lines, want) << c.count;
    EXPECT_EQ(Ads(h).contador_publi, c.after) << c.count;
    bool shown = c.decision && std::string(c.decision) == "MUESTRA INTERSTICIAL";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InterstitialShow()"), shown ? 1 : 0);
    // The service is asked at every decision, even when the flag is already 1.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InterstitialIsLoaded()"), c.decision ? 1 : 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InterstitialLoad()"), c.count == 8 ? 1 : 0);
  }
}

TEST(AdsPacing, ImmediateSwitchesAndTheDialogsRestartAreNotCounted) {
  Harness h;
  ReadyMenu(h);
  Change(h, room_resultado);
  h.Run(15);
  Ads(h).contador_publi = 14;
  size_t lines = h.fp.services.debug_lines.size();
  // No transition carries this switch, so it is not counted, and the count of 14 brings no
  // decision although the test selection is the screen where one is made.
  h.rt().GoToScreen(room_menu_tests);  // the result screen's back key
  h.Run(3);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
  EXPECT_TRUE(LinesSince(h, lines).empty());
  EXPECT_EQ(Ads(h).contador_publi, 14);
  // The test selection's back key: the main menu caps the count, then counts the change.
  auto [l1, c1] = CountedChange(h, room_menu);
  // The menu is made at the switch and cuts 14 down to 8 before the next frame counts. That frame
  // therefore logs 8, preloads and leaves 9.
  EXPECT_EQ(l1.at(0), "Num publi: 8");
  EXPECT_EQ(std::count(c1.begin(), c1.end(), "InterstitialLoad()"), 1);
  EXPECT_EQ(Ads(h).contador_publi, 9);
  // Closing the exit dialog makes the menu anew: capped to 8, nothing counted.
  h.Run(20);
  // The first back key opens the dialog and the second closes it; the lines are marked between
  // them so that only the closing is examined.
  h.Back();
  lines = h.fp.services.debug_lines.size();
  h.Back();
  h.Run(3);
  EXPECT_EQ(Ads(h).contador_publi, 8);
  EXPECT_TRUE(LinesSince(h, lines).empty());
  // The cap put the count back to 8, so the preload comes again on this change, and the test
  // selection decides nothing because 8 is below 10.
  auto [l2, c2] = CountedChange(h, room_menu_tests);
  EXPECT_EQ(std::count(c2.begin(), c2.end(), "InterstitialLoad()"), 1);
  EXPECT_EQ(Ads(h).contador_publi, 9);
}

}  // namespace
}  // namespace vellaro
