// `stickpuff --reset-bests`: the bests go only on the player's word, asked on
// a terminal or given as --yes; without a terminal to ask on, nothing goes.

#include "app/reset_bests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/disk_folder.h"
#include "support/run_program.h"

namespace stickpuff::app {
namespace {

namespace fs = std::filesystem;

// Runs ResetBests on a real folder of recordings under the system's temporary directory, with
// string streams standing for the terminal. Each case writes the one recording anew, then checks
// the exit status, whether the file is still there, and the exact text of the question, the output
// and the refusal. The cases therefore don't depend on their order. A last part runs the same call
// on a folder that does not exist.
const std::string kLevel(64, 'd');

TEST(ResetBests, TheBestsGoOnlyOnThePlayersWord) {
  const struct {
    const char* what;
    // can_ask stands for a terminal being there and confirmed for --yes. Either one may lead to
    // clearing; with neither, the call refuses even when the input holds a 'y'.
    bool can_ask;
    bool confirmed;
    const char* answer;
    int status;
    bool cleared;
    const char* out;
    const char* refusal;
  } cases[] = {
      {"asked, and yes", true, false, "y\n", ExitOk, true,
       "cleared the personal bests of 1 level\n", ""},
      {"asked, and YES with blanks", true, false, " YES \n", ExitOk, true,
       "cleared the personal bests of 1 level\n", ""},
      {"asked, and no", true, false, "n\n", ExitOk, false, "the personal bests are kept\n", ""},
      {"asked, and only Return", true, false, "\n", ExitOk, false, "the personal bests are kept\n",
       ""},
      {"asked, and the input ends", true, false, "", ExitOk, false, "the personal bests are kept\n",
       ""},
      {"asked, and a yes-ish word", true, false, "yep\n", ExitOk, false,
       "the personal bests are kept\n", ""},
      {"no terminal: a 'y' from a pipe is not the player's", false, false, "y\n", ExitBadUsage,
       false, "",
       "--reset-bests asks before it clears the personal bests, and there is no "
       "terminal to ask on; give --yes as well to clear them without asking"},
      {"no terminal, --yes", false, true, "", ExitOk, true,
       "cleared the personal bests of 1 level\n", ""},
  };
  // The process number in the name keeps two runs of the tests at the same time out of each
  // other's folder.
  const fs::path dir = fs::temp_directory_path() /
                       ("stickpuff-reset-bests-test-" + std::to_string(test::ProcessId()));
  const fs::path file = dir / (kLevel + ".rec");
  // The digest in the header is the same kLevel that names the file, and the one entry of 3 frames
  // adds up to the 3 ticks stated.
  const std::string text =
      "# stickpuff personal best: 3 ticks\n# level sha256:" + kLevel + " hills\n3 R\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the folder is read.
    std::ofstream(file, std::ios::binary) << text;
    platform::TDiskFolder folder(dir);
    std::vector<std::string> reported;
    replay::TPersonalBests bests(folder,
                                 [&](const std::string& line) { reported.push_back(line); });
    std::istringstream answers(c.answer);
    std::ostringstream questions, out;
    std::string refusal;
    const int status = ResetBests(bests, dir.string(),
                                  {answers, questions, out, c.can_ask, c.confirmed,
                                   [&](const std::string& line) { refusal = line; }});
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fs::exists(file), !c.cleared);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(refusal, c.refusal);
    // Case by case, a question is expected just where a terminal is there and --yes is not; with
    // --yes the stream must stay empty.
    EXPECT_EQ(questions.str(), c.can_ask && !c.confirmed
                                   ? "Clear the personal bests of 1 level kept in " + dir.string() +
                                         "? Their runs go with them. [y/N] "
                                   : "");
    EXPECT_TRUE(reported.empty());
  }

  // Nothing kept: nothing to ask.
  fs::remove_all(dir);
  platform::TDiskFolder none(dir / "bests");
  replay::TPersonalBests empty(none, [](const std::string&) {});
  std::istringstream answers;
  std::ostringstream questions, out;
  // With no terminal and no --yes this would be ExitBadUsage if a best were kept, so the count
  // must come before the refusal. Nothing is refused here, which is why a null callback will do.
  EXPECT_EQ(ResetBests(empty, "here", {answers, questions, out, false, false, nullptr}), ExitOk);
  EXPECT_EQ(out.str(), "no personal bests to clear in here\n");
  EXPECT_EQ(questions.str(), "");
  EXPECT_FALSE(fs::exists(dir)) << "nothing is made";
}

}  // namespace
}  // namespace stickpuff::app
