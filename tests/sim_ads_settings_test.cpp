// Settings of the simulated ads service: what each key sets and how bad input is reported.
#include <gtest/gtest.h>

#include "platform/sim/ads_settings.h"

namespace vellaro::sim {
namespace {

// Feeds JSON text and a set of base settings to ParseAdsSettingsText, then checks either the
// settings it returns or the message of the SettingsError it throws. With default settings as the
// base, a test shows what a key sets; with the result of Changed as the base, it shows what is
// kept or replaced. Changed therefore gives each field a value other than its default, so a field
// that was wrongly reset cannot go unnoticed. Good and Bad hold the tables for accepted and
// refused input.
AdsSettings Changed() {
  AdsSettings s;
  s.manual = true;
  s.delay = 7;
  s.fail = {"banner"};
  s.consent_status = 2;
  s.consent_type = 3;
  s.interstitial_ready = true;
  return s;
}

TEST(AdsSettingsTest, DefaultsAreAutoThirtyFramesNoFailures) {
  AdsSettings s = ParseAdsSettingsText("{}", AdsSettings{});
  EXPECT_FALSE(s.manual);
  EXPECT_EQ(s.delay, 30);
  EXPECT_TRUE(s.fail.empty());
  EXPECT_EQ(s.consent_status, 1);
  EXPECT_EQ(s.consent_type, 0);
  EXPECT_FALSE(s.interstitial_ready);
}

TEST(AdsSettingsTest, KeysNotGivenKeepTheBaseValues) {
  EXPECT_EQ(ParseAdsSettingsText("{}", Changed()), Changed());
  AdsSettings s = ParseAdsSettingsText(R"({"delay": 2})", Changed());
  AdsSettings want = Changed();
  want.delay = 2;
  // Compares the whole struct, so a key that disturbed some other field would show up too.
  EXPECT_EQ(s, want);
}

// Fields left out of want keep their defaults, so {.delay = 0} also expects consent_status 1 and
// no failures.
struct Good {
  const char* text;
  AdsSettings want;
};

TEST(AdsSettingsTest, EachKeySetsItsValue) {
  // Some edge cases: 12.0 counts as a whole number, a repeated "banner" collapses because fail is
  // a set, and 0 is a valid delay. The last case fills want by position, so it depends on the
  // order of the fields in AdsSettings.
  const Good cases[] = {
      {R"({"mode":"manual"})", {.manual = true}},
      {R"({"mode":"auto"})", {}},
      {R"({"delay":0})", {.delay = 0}},
      {R"({"delay":12.0})", {.delay = 12}},
      {R"({"fail":["banner","review","banner"]})", {.fail = {"banner", "review"}}},
      {R"({"fail":["interstitial","consent-update","form-load","form-show"]})",
       {.fail = {"interstitial", "consent-update", "form-load", "form-show"}}},
      {R"({"consent_status":3,"consent_type":2})", {.consent_status = 3, .consent_type = 2}},
      {R"({"consent_status":0,"consent_type":0})", {.consent_status = 0}},
      {R"({"interstitial_ready":true})", {.interstitial_ready = true}},
      {R"({"mode":"manual","delay":1,"fail":["review"],"consent_status":2,"consent_type":1,)"
       R"("interstitial_ready":true})",
       {true, 1, {"review"}, 2, 1, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAdsSettingsText(c.text, AdsSettings{}), c.want);
  }
}

TEST(AdsSettingsTest, AGivenFailListReplacesTheOldOne) {
  // The base already holds "banner": an empty list must clear it, and a new list must not be
  // merged with it.
  EXPECT_TRUE(ParseAdsSettingsText(R"({"fail":[]})", Changed()).fail.empty());
  EXPECT_EQ(ParseAdsSettingsText(R"({"fail":["review"]})", Changed()).fail,
            std::set<std::string>{"review"});
}

struct Bad {
  // A std::string and not a plain pointer, so that a case can carry a NUL byte with more text
  // behind it.
  std::string text;
  const char* fragment;
};

TEST(AdsSettingsTest, BadInputNamesTheKeyAndTheProblem) {
  // Keys are matched with their case, list entries are counted from 1, and 1e12 is refused
  // although it is whole, because it exceeds 2147483647. The fragments leave out the rest of the
  // message where only its start matters.
  const Bad cases[] = {
      {"[1,2]", "must be a JSON object, not array"},
      {"\"auto\"", "must be a JSON object, not string"},
      {R"({"speed":1})", "unknown key \"speed\""},
      {R"({"Mode":"auto"})", "unknown key \"Mode\""},
      {R"({"mode":"fast"})", "\"mode\" must be \"auto\" or \"manual\", not \"fast\""},
      {R"({"mode":1})", "\"mode\" must be"},
      {R"({"delay":-1})", "\"delay\" must be a whole number of frames from 0 to 2147483647, not -1"},
      {R"({"delay":1.5})", "\"delay\" must be a whole number"},
      {R"({"delay":"30"})", "\"delay\" must be a whole number"},
      {R"({"delay":1e12})", "\"delay\" must be a whole number"},
      {R"({"delay":null})", "\"delay\" must be a whole number"},
      {R"({"fail":"banner"})", "\"fail\" must be a list of operation names"},
      {R"({"fail":["banner","popup"]})", "\"fail\" entry 2 \"popup\" is not an operation name"},
      {R"({"fail":[3]})", "\"fail\" entry 1 3 is not an operation name"},
      {R"({"consent_status":4})", "\"consent_status\" must be a whole number from 0 to 3, not 4"},
      {R"({"consent_type":-1})", "\"consent_type\" must be a whole number from 0 to 3, not -1"},
      {R"({"consent_type":true})", "\"consent_type\" must be a whole number from 0 to 3"},
      {R"({"consent_status":"2"})", "\"consent_status\" must be a whole number from 0 to 3"},
      {R"({"interstitial_ready":1})", "\"interstitial_ready\" must be true or false, not 1"},
      {R"({"delay":)", "not valid JSON"},
      {"", "not valid JSON"},
      {R"({"delay":3} x)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseAdsSettingsText(c.text, AdsSettings{});
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(AdsSettingsTest, HostileTextIsRefusedWithTheLimitNamed) {
  // Brackets are balanced here, and the spaces in the next text are legal JSON, so only the depth
  // and the length can be the reason for refusal.
  const std::string deep = "{\"delay\":" + std::string(4000, '[') + std::string(4000, ']') + "}";
  const std::string huge = "{\"delay\":" + std::string(70000, ' ') + "3}";
  const std::string long_value = "{\"mode\":\"" + std::string(5000, 'x') + "\"}";
  // The explicit length for the NUL case makes the string run past the NUL instead of stopping
  // there. The text before it is 11 bytes long, so the NUL is byte 12 counted from 1.
  const Bad cases[] = {
      {deep, "JSON nested deeper than 64 levels, refused"},
      {huge, "JSON longer than 65536 bytes, refused"},
      {std::string("{\"delay\":5}\0 junk {{{", 22), "NUL byte in the JSON at byte 12"},
      {long_value, "\"mode\" must be \"auto\" or \"manual\", not \"xxxx"},
      {"{\"delay\":1e999}", "number overflow parsing '1e999'"},
  };
  for (const auto& c : cases) {
    // Only the start is shown, as some of these texts run to thousands of characters.
    SCOPED_TRACE(c.text.substr(0, 30));
    try {
      ParseAdsSettingsText(c.text, AdsSettings{});
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      // The 5000-character mode is the telling case: repeating it in full would break this bound.
      EXPECT_LT(std::string(e.what()).size(), 200u) << "messages show long values cut short";
    }
  }
}

TEST(AdsSettingsTest, ParseErrorsCarryTheParsersPosition) {
  try {
    // The colon is missing after "mode", behind the line break, so the reported position has to be
    // on the second line.
    ParseAdsSettingsText("{\"delay\": 3,\n \"mode\" \"auto\"}", AdsSettings{});
    FAIL() << "accepted";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vellaro::sim
