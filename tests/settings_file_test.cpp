// The settings file on disk: nothing is written until a setting changes, a
// change replaces the file whole, a file with a mistake in it is reported in
// one line and never written over, and a place that cannot be written is
// reported once while the game goes on.

#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl_input_names.h"
#include "settings/binding_text.h"
#include "settings/settings_text.h"
#include "support/run_program.h"

namespace stickpuff::settings {
namespace {

namespace fs = std::filesystem;

// Drives TSettingsFile against real files in a temporary folder. The usual path is Load, a change
// to the settings, then Keep, after which a test looks at the bytes on disk, the entries in the
// folder and the lines the file object reported. What Load found decides what Keep may do later: a
// file with a mistake stays as it is, whereas Reset skips the reading and takes the file over.
const platform::TSDLInputNames kNames;

class SettingsFileTest : public ::testing::Test {
 protected:
  // The folder is emptied before use as well as after, since a run that was cut short may have
  // left files under the same process number.
  SettingsFileTest()
      : dir_(fs::temp_directory_path() /
             ("stickpuff-settings-test-" + std::to_string(test::ProcessId()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~SettingsFileTest() override { fs::remove_all(dir_); }

  // The callback holds this, so a file object must not outlive the fixture. File objects made in
  // one test add to the same said_, which lets a test count reports across them.
  TSettingsFile File(const fs::path& path) {
    return TSettingsFile(path, kNames, [this](const std::string& line) { said_.push_back(line); });
  }
  static std::string Text(const fs::path& path) {
    // Read as binary so that line ends are compared as they are on disk. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Folders are listed along with files, at any depth, so a leftover temporary or a folder made
  // too early shows up in the count.
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      entries.push_back(entry.path());
    return entries;
  }

  const fs::path dir_;
  std::vector<std::string> said_;
};

TEST_F(SettingsFileTest, NothingIsWrittenUntilASettingChangesThenTheFileHoldsIt) {
  const fs::path path = dir_ / "stickpuff" / "settings.ini";
  TSettingsFile file = File(path);
  TSettings settings = file.Load();
  EXPECT_EQ(settings, DefaultSettings(kNames));
  // Keep compares with what Load returned, so handing the defaults straight back must not even
  // create the folder.
  file.Keep(settings);
  EXPECT_TRUE(Entries().empty()) << "the defaults alone are not written";

  settings.Volume = 60;
  file.Keep(settings);
  ASSERT_TRUE(fs::exists(path)) << "the folder is made";
  EXPECT_EQ(Text(path), SettingsText(settings, kNames));
  EXPECT_EQ(Entries().size(), 2u) << "the folder and the file: no temporary left";
  // The bytes would be the same after a second write, so the time of writing is what tells whether
  // one took place.
  const fs::file_time_type written = fs::last_write_time(path);
  file.Keep(settings);
  EXPECT_EQ(fs::last_write_time(path), written) << "unchanged settings are not written again";

  settings.Scale = 2;
  file.Keep(settings);
  // A new object knows nothing of the first one's state, so equality here can come only from the
  // file.
  EXPECT_EQ(File(path).Load(), settings) << "the next start reads what the last kept";
  EXPECT_TRUE(said_.empty());
}

TEST_F(SettingsFileTest, AFileWithAMistakeIsReportedInOneLineAndNeverWrittenOver) {
  const fs::path path = dir_ / "settings.ini";
  const std::string mine = "[sound]\nvolume = 40\n[keys]\njump = Space, Kaboom\nfart = F\n";
  Write(path, mine);
  TSettingsFile file = File(path);
  TSettings settings = file.Load();
  EXPECT_EQ(settings.Volume, 40) << "what the file gets right still counts";
  // One bad name drops the whole list: Space is a good key, yet jump goes back to its full default
  // and not to Space alone.
  EXPECT_EQ(settings.Bindings.KeysOf(TGameAction::Jump),
            DefaultSettings(kNames).Bindings.KeysOf(TGameAction::Jump));
  EXPECT_EQ(settings.Bindings.KeysOf(TGameAction::Fart), ParseKeys("F", kNames));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_.front().rfind(path.string() + ": line 4: jump: no key is named 'Kaboom'", 0), 0u)
      << said_.front();
  EXPECT_EQ(said_.front().find('\n'), std::string::npos);

  // 90 differs from the 40 that was loaded, so this Keep has a real change to write and holds back
  // solely because of the mistake.
  settings.Volume = 90;
  file.Keep(settings);
  EXPECT_EQ(Text(path), mine) << "the player's file is theirs to put right";
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(said_.size(), 1u);
}

TEST_F(SettingsFileTest, SeveralMistakesAreCountedOnTheOneLine) {
  const fs::path path = dir_ / "settings.ini";
  Write(path, "[view]\nscale = 12\nfullscreen = maybe\n[sound]\nloudness = 3\n");
  File(path).Load();
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_.front().find(": line 2: the scale must be auto or a whole number from 1 to 8, "
                               "not '12' (and 2 more lines the game cannot use)"),
            std::string::npos)
      << said_.front();
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadLeavesTheDefaults) {
  const fs::path folder = dir_ / "settings.ini";
  // A folder at the file's own path exists but cannot be read as a file, unlike a missing file,
  // which is no problem and is not reported.
  fs::create_directories(folder);
  TSettingsFile as_folder = File(folder);
  EXPECT_EQ(as_folder.Load(), DefaultSettings(kNames));
  const fs::path large = dir_ / "large.ini";
  // The section line takes 8 bytes on top of the limit, so the file is over it by those 8.
  Write(large, "[sound]\n" + std::string(kMaxSettingsFileSize, ';'));
  EXPECT_EQ(File(large).Load(), DefaultSettings(kNames));
  ASSERT_EQ(said_.size(), 2u);
  EXPECT_EQ(said_[0], folder.string() +
                          ": is not a plain file; the game plays with the default settings and "
                          "leaves the file as it is");
  EXPECT_NE(said_[1].find("large.ini: is too large for a settings file"), std::string::npos);
}

TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsReportedOnceAndTheGameGoesOn) {
  // A plain file named config stands in the way of the folder, so making the folder fails whatever
  // rights the user has.
  Write(dir_ / "config", "a file where the folder should be");
  TSettingsFile file = File(dir_ / "config" / "stickpuff" / "settings.ini");
  TSettings settings = file.Load();
  EXPECT_TRUE(said_.empty()) << "nothing to read is no problem";
  // Each volume differs from the one before, so Keep has something to write three times; just the
  // first failure may be reported.
  for (int volume : {90, 80, 70}) {
    settings.Volume = volume;
    file.Keep(settings);
  }
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_.front().rfind("the settings will not be kept: cannot make the folder", 0), 0u)
      << said_.front();
}

TEST_F(SettingsFileTest, NoPlaceForSettingsIsReportedOnceAtTheFirstChange) {
  // Built directly because File takes a path, and here there is none to give.
  TSettingsFile file(std::nullopt, kNames,
                     [this](const std::string& line) { said_.push_back(line); });
  TSettings settings = file.Load();
  file.Keep(settings);
  EXPECT_TRUE(said_.empty());
  settings.Muted = true;
  file.Keep(settings);
  settings.Muted = false;
  file.Keep(settings);
  EXPECT_EQ(said_, std::vector<std::string>{
                       "the settings will not be kept: this system gives no place for them"});
}

TEST_F(SettingsFileTest, ResettingWritesTheDefaultsOverAnyFile) {
  const fs::path path = dir_ / "settings.ini";
  // Had this file been loaded, its unknown setting would have barred any writing. Reset has to
  // write without that step.
  Write(path, "[sound]\nvolume = 5\n[keys]\nnonsense = here\n");
  TSettingsFile file = File(path);
  EXPECT_EQ(file.Reset(), DefaultSettings(kNames));
  EXPECT_EQ(Text(path), SettingsText(DefaultSettings(kNames), kNames));
  EXPECT_TRUE(said_.empty()) << "the file is not read first";
  TSettings louder = DefaultSettings(kNames);
  louder.Volume = 50;
  // Reset also leaves the object free to write, so a later change is kept as it would be for a
  // file without mistakes.
  file.Keep(louder);
  EXPECT_EQ(File(path).Load().Volume, 50) << "a reset file is the game's again";
}

}  // namespace
}  // namespace stickpuff::settings
