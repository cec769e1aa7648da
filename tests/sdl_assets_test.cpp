// Loading the assets: every fault names the file it is about.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/sdl/pictures/asset_index.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sound/sound_player.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

using testing::TempAssets;

// The AssetError message Create throws, or "" if it did not throw one.
std::string AssetErrorOf(const BackendOptions& options) {
  // Only an AssetError becomes a message; anything else Create throws passes through and fails the
  // calling test. The backend is dropped at once, so "" says that opening went through, not that a
  // later PictureFault would be empty.
  try {
    SdlBackend::Create(options);
  } catch (const AssetError& e) {
    return e.what();
  }
  return "";
}

// The sounds are checked below the drawing thread from the start: a broken one is named by
// PictureFault once the player is made or the run ends.
std::string SoundFaultOf(const BackendOptions& options) {
  // Create must return here even for a broken sound: an AssetError from it is not caught and would
  // fail the test. The backend has to stay alive while PictureFault(true) gets the result of the
  // full check.
  auto b = SdlBackend::Create(options);
  return b->PictureFault(true).value_or("");
}

TEST(SdlAssetsTest, MissingRequiredPictureIsNamed) {
  TempAssets assets;
  assets.SolidPng("spr_menu1", 4, 4, {255, 0, 0, 255});
  // One required picture is present and one is not, and the whole message is compared, so naming
  // the present one or adding words fails.
  const std::string msg = AssetErrorOf({true, assets.path(), {"spr_menu1", "spr_termo_2"}});
  // Named in the folder it belongs in, though any folder would serve.
  EXPECT_EQ(msg, "missing picture " + (assets / "pictures/quiz/spr_termo_2.png"));
  EXPECT_EQ(AssetErrorOf({true, assets.path(), {"spr_test3_img17"}}),
            "missing picture " + (assets / "pictures/quiz/test3/spr_test3_img17.png"));
}

// The folder a missing picture is named in is where the shipped pictures are.
TEST(SdlAssetsTest, EveryShippedPictureIsInItsNamedFolder) {
  const std::filesystem::path assets = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets";
  int pictures = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(assets)) {
    // The tree also holds files of other kinds, such as the sounds, which have no picture folder
    // to compare.
    if (e.path().extension() != ".png") continue;
    ++pictures;
    EXPECT_EQ(e.path().parent_path(), assets / PictureFolder(e.path().stem().string())) << e.path();
  }
  // Without a lower bound, an empty or wrongly located folder would run the loop zero times and
  // pass.
  EXPECT_GT(pictures, 160);
}

TEST(SdlAssetsTest, CorruptPictureIsNamedEvenIfNotRequired) {
  TempAssets assets;
  assets.SolidPng("spr_menu1", 4, 4, {255, 0, 0, 255});
  // The text follows a valid eight-byte PNG signature, so looking at the signature alone would
  // accept this file.
  assets.WriteFile("spr_broken.png", "\x89PNG\r\n\x1a\nthis is no picture");
  const std::string msg = AssetErrorOf({true, assets.path(), {"spr_menu1"}});
  EXPECT_NE(msg.find(assets / "spr_broken.png"), std::string::npos) << msg;
}

TEST(SdlAssetsTest, TruncatedPictureIsNamed) {
  TempAssets assets;
  // The factor 4 keeps each channel in range: the last column gives 63 * 4 = 252.
  assets.Png("spr_cut", 64, 64, [](int x, int y) { return testing::Rgba{x * 4, y * 4, 0, 255}; });
  const auto path = assets / "spr_cut.png";
  // Half the file still begins with a valid signature, so the fault has to come from the data that
  // breaks off.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  const std::string msg = AssetErrorOf({true, assets.path(), {"spr_cut"}});
  EXPECT_NE(msg.find(path), std::string::npos) << msg;
}

TEST(SdlAssetsTest, PictureLargerThanAnyScreenDrawsIsRefusedBeforeDecoding) {
  // Each pair sits on the two sides of a limit: 2400 is the widest picture accepted and 4320 the
  // tallest. The other side stays at 4 pixels, so a limit on area alone would not refuse the
  // larger ones.
  const struct {
    int w, h;
    bool refused;
  } cases[] = {{2400, 4, false}, {2401, 4, true}, {4, 4320, false}, {4, 4321, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    TempAssets assets;
    assets.SolidPng("spr_big", c.w, c.h, {1, 2, 3, 255});
    for (int frames : {0, 90}) {  // decoded at start, or checked at start and decoded later
      // The values fill BackendOptions by position, up to `frames` in the last place; a field
      // inserted before it would shift what the later ones set.
      const std::string msg = AssetErrorOf({true, assets.path(), {"spr_big"}, 1080, {}, 1, {}, {}, frames});
      // A picture exactly on the limit has to open in both modes.
      if (!c.refused) {
        EXPECT_EQ(msg, "");
        continue;
      }
      if (frames == 0) {
        EXPECT_NE(msg.find(assets / "spr_big.png"), std::string::npos) << msg;
        EXPECT_NE(msg.find(std::to_string(c.w) + " x " + std::to_string(c.h) + " pixels"), std::string::npos) << msg;
      } else {
        // With 90 the oversized picture no longer stops Create, so the message from above goes
        // unused and the fault is asked of a living backend. An exception here would fail the
        // test.
        auto b = SdlBackend::Create({true, assets.path(), {"spr_big"}, 1080, {}, 1, {}, {}, frames});
        const auto fault = b->PictureFault(true);  // once every file is checked
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(fault.has_value());
        EXPECT_NE(fault->find("larger than any screen draws it"), std::string::npos) << *fault;
      }
    }
  }
}

TEST(SdlAssetsTest, SoundFarLongerThanTheSplashIsRefusedByItsLength) {
  TempAssets assets;
  const std::string path = assets / "snd_intro.ogg";
  // sox makes 25 s of a mono tone at 8000 samples a second. Any nonzero result, including a shell
  // that finds no sox, skips the test instead of failing it.
  if (std::system(("sox -n -r 8000 -c 1 " + path + " synth 25 sine 440 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no sox to make a long sound";
  BackendOptions o{true, assets.path(), {}};
  o.required_sounds = {"snd_intro"};
  const std::string msg = SoundFaultOf(o);
  EXPECT_NE(msg.find(path), std::string::npos) << msg;
  // The length follows from the samples: 200000 of them at 8000 a second make 25.0 s.
  EXPECT_NE(msg.find("lasts 25.0 s"), std::string::npos) << msg;
}

TEST(SdlAssetsTest, MissingOrCorruptFontIsNamed) {
  for (const char* font : {"fnt_titulo.ttf", "fnt_texto.ttf", "fnt_chuli.otf"}) {
    SCOPED_TRACE(font);
    TempAssets assets;
    const std::string path = assets / (std::string("fonts/") + font);
    // The options name no font, yet each of the three is needed. Removing one tests the missing
    // case, and writing text to the same path afterwards tests the corrupt one.
    std::filesystem::remove(path);
    std::string msg = AssetErrorOf({true, assets.path(), {}});
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    assets.WriteFile(std::string("fonts/") + font, "not a font");
    msg = AssetErrorOf({true, assets.path(), {}});
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
  }
}

TEST(SdlAssetsTest, FontCutShortIsNamed) {
  for (const char* font : {"fnt_titulo.ttf", "fnt_texto.ttf", "fnt_chuli.otf"}) {
    SCOPED_TRACE(font);
    TempAssets assets;
    const std::string path = assets / (std::string("fonts/") + font);
    // An sfnt font starts with a directory giving each table's offset and length. After halving,
    // that directory can still be read, but it points past the end of the file.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const std::string msg = AssetErrorOf({true, assets.path(), {}});
    // rfind with position 0 matches only at the very start, so this demands the prefix, not just
    // the path somewhere in the message.
    EXPECT_EQ(msg.rfind("font " + path + ": table ", 0), 0u) << msg;
    EXPECT_NE(msg.find("(cut short?)"), std::string::npos) << msg;
  }
}

// The fonts are opened by the first text, not at start: a font whose table directory is sound but
// whose tables are not is found then, and reported as the run's asset fault, naming the file.
TEST(SdlAssetsTest, FontThatCannotBeOpenedIsNamedAtTheFirstText) {
  for (const char* font : {"fnt_titulo.ttf", "fnt_texto.ttf", "fnt_chuli.otf"}) {
    SCOPED_TRACE(font);
    TempAssets assets;
    const std::string path = assets / (std::string("fonts/") + font);
    {
      // Opening for both reading and writing keeps the content. The enclosing block closes the
      // stream, so the zeros are on disk before the backend reads the file.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      char head[6];
      f.read(head, sizeof head);
      // The table count is big-endian in bytes 4 and 5; the casts keep a byte above 127 from
      // turning negative. The directory takes 12 bytes plus 16 per table, so 15 tables would end
      // at byte 252.
      const std::size_t tables = (std::size_t(static_cast<unsigned char>(head[4])) << 8) | static_cast<unsigned char>(head[5]);
      // Zeros replace everything after the directory while the file keeps its size, so the offsets
      // still fall inside it and the check at start passes.
      const std::string zeros(std::filesystem::file_size(path) - (12 + 16 * tables), '\0');
      // The seek is also what allows a file stream to change from reading to writing.
      f.seekp(static_cast<std::streamoff>(12 + 16 * tables));
      f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    auto b = SdlBackend::Create({true, assets.path(), {}});
    EXPECT_FALSE(b->PictureFault(false).has_value());  // checked, not opened
    TextDraw t;
    t.text = "Vellaro";
    // The text uses fnt_texto in all three rounds, yet the fault must name whichever font was
    // broken: the first text opens them all.
    t.font = "fnt_texto";
    b->BeginFrame();
    b->Text(t);
    b->EndFrame();
    const auto fault = b->PictureFault(false);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find(path), std::string::npos) << *fault;
  }
}

TEST(SdlAssetsTest, RequiredSoundMustDecode) {
  const std::string real = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/sound/snd_portada_intro.ogg";
  std::ifstream in(real, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* what;
    std::optional<std::string> content;
    const char* fragment;
  } cases[] = {
      {"missing", std::nullopt, "missing sound "},
      {"empty", "", " is empty"},
      {"junk", "this is no sound", ": not Ogg Vorbis data"},
      {"cut short", bytes.substr(0, bytes.size() / 2), "snd_intro.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets assets;
    // This tests whether there is content at all, not whether it is empty: "" still writes a file
    // of zero bytes, while nullopt writes none.
    if (c.content) assets.WriteFile("snd_intro.ogg", *c.content);
    BackendOptions o{true, assets.path(), {}};
    o.required_sounds = {"snd_intro"};
    const std::string msg = SoundFaultOf(o);
    // A sound that exists is named where it was found, at the top of the folder; a missing one is
    // named in the folder it belongs in.
    EXPECT_NE(msg.find(assets / (c.content ? "snd_intro.ogg" : "sound/snd_intro.ogg")), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
  }
  TempAssets assets;
  assets.WriteFile("snd_intro.ogg", bytes);
  BackendOptions o{true, assets.path(), {}};
  o.required_sounds = {"snd_intro"};
  EXPECT_EQ(SoundFaultOf(o), "");
  // The check's decoding is what the player plays: the whole sound (the splash's, 1.6 s).
  const DecodedSounds decoded = CheckSounds(assets.path(), {"snd_intro"});
  // Checked first because at() throws for an absent name.
  ASSERT_EQ(decoded.count("snd_intro"), 1u);
  const DecodedSound& s = decoded.at("snd_intro");
  ASSERT_GT(s.channels, 0);
  ASSERT_GT(s.rate, 0);
  // pcm counts the samples of all channels together, so 153600 samples in 2 channels at 48000 a
  // second last 1.6 s. The cast comes first to avoid integer division.
  EXPECT_NEAR(static_cast<double>(s.pcm.size()) / s.channels / s.rate, 1.6, 0.05);
}

// Opened a stage at a time (as the page does, a task each), each fault stops the stage that
// checks it, before anything after it is made; a sound opening ends with a working backend.
TEST(SdlAssetsTest, OpeningInStagesStopsAtTheStageOfTheFault) {
  const struct {
    const char* what;
    int failing_stage;  // 0-based; kStages: none
  } cases[] = {{"missing picture", 0}, {"missing font", 1}, {"missing sound", 2}, {"bad frame height", 3}, {"none", 5}};
  // The stage numbers in the table hold only while there are five stages; a change in their count
  // stops the build here.
  static_assert(SdlBackend::Opening::kStages == 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets assets;
    assets.SolidPng("spr_menu1", 4, 4, {255, 0, 0, 255});
    BackendOptions o{true, assets.path(), {"spr_menu1"}};
    if (c.failing_stage == 0) o.required_sprites.push_back("spr_termo_2");
    if (c.failing_stage == 1) std::filesystem::remove(assets / "fonts/fnt_texto.ttf");
    // Stepping through Opening throws for a missing sound, whereas Create returns and leaves it to
    // PictureFault, as SoundFaultOf relies on.
    if (c.failing_stage == 2) o.required_sounds = {"snd_intro"};
    if (c.failing_stage == 3) o.height = 0;
    SdlBackend::Opening opening(o);
    int stage = 0;
    try {
      // `stage` goes up only after Next returns, so in the handler it is the index of the stage
      // that threw: with a missing font, stage 0 passes and the count stands at 1.
      for (; !opening.done(); ++stage) opening.Next();
    } catch (const std::exception& e) {
      EXPECT_EQ(stage, c.failing_stage) << e.what();
      EXPECT_THROW(opening.Next(), std::exception);  // the failed stage is not passed
      continue;
    }
    // Reached only when nothing was thrown, so a case whose fault went unnoticed fails here.
    ASSERT_EQ(c.failing_stage, SdlBackend::Opening::kStages);
    // Stepping past the end is refused, and that must not spoil the Take that follows.
    EXPECT_THROW(opening.Next(), std::logic_error);
    auto backend = opening.Take();
    ASSERT_TRUE(backend->Size("spr_menu1").has_value());
    EXPECT_EQ(backend->Size("spr_menu1")->w, 4);
  }
  TempAssets assets;
  SdlBackend::Opening early({true, assets.path(), {}});
  early.Next();
  EXPECT_THROW(early.Take(), std::logic_error);  // not open yet
}

TEST(SdlAssetsTest, MissingAssetsFolderIsNamed) {
  testing::TempDir dir;
  const std::string missing = dir / "nowhere";
  const std::string msg = AssetErrorOf({true, missing, {}});
  EXPECT_NE(msg.find(missing), std::string::npos) << msg;
}

TEST(SdlAssetsTest, PicturesAreFoundByFileNameWithoutExtensionInAnyFolder) {
  TempAssets assets;
  std::filesystem::create_directories(assets / "pictures/quiz");
  assets.SolidPng("pictures/quiz/spr_test3_img17", 12, 7, {0, 0, 255, 255});
  // Neither its full name nor its stem may turn into a picture; the stem is asked for below.
  assets.WriteFile("notes.txt", "not a picture");
  auto backend = SdlBackend::Create({true, assets.path(), {"spr_test3_img17"}});
  ASSERT_TRUE(backend->Size("spr_test3_img17").has_value());
  EXPECT_EQ(backend->Size("spr_test3_img17")->w, 12);
  EXPECT_FALSE(backend->Size("spr_test3_img17.png").has_value());
  EXPECT_FALSE(backend->Size("notes").has_value());
}

}  // namespace
}  // namespace vellaro::sdl
