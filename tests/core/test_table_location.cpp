/*
 * Checks the order in which locate_table searches for a table file: the remembered location, then
 * the program folder, then what the user types at a prompt. A file found by the last two steps is
 * stored in the settings for the next search, and an empty result means that none was found. An
 * explicit path replaces the whole search and stores nothing. The fixture puts a table in maps but
 * none in prog, so each test decides which step can succeed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TableLocation.h"
#include "support/TestSupport.h"

namespace quillon {
namespace {

using test::ScriptedServices;
using test::TempDir;

class TableLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.path() / "prog");
    std::filesystem::create_directory(dir.path() / "maps");
    services.program_folder_path = dir.file("prog");
    table = dir.write("maps/$CDF.MAP", std::string(67, ' '));
  }
  std::string stored() { return services.get_setting("CDFMAP", "Locations", "$CDF.MAP", "<none>"); }

  TempDir dir;
  ScriptedServices services;
  std::string table;
};

TEST_F(TableLocation, RememberedLocationComesFirst) {
  // With a second table in the program folder, the result shows that the remembered one wins.
  dir.write("prog/$CDF.MAP", "");
  services.save_setting("CDFMAP", "Locations", "$CDF.MAP", table);
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", services), table);
  EXPECT_TRUE(services.prompts.empty());
}

TEST_F(TableLocation, ProgramFolderIsNextAndIsRemembered) {
  // The remembered file does not exist, so the search must pass over it and then replace the stale
  // setting.
  services.save_setting("CDFMAP", "Locations", "$CDF.MAP", dir.file("gone/$CDF.MAP"));
  const std::string beside = dir.write("prog/$CDF.MAP", "");
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", services), beside);
  EXPECT_TRUE(services.prompts.empty());
  EXPECT_EQ(stored(), beside);
}

TEST_F(TableLocation, PromptAnswersNameAFolderOrTheFileInAnyCase) {
  const std::string folder = dir.file("maps");
  const std::pair<std::string, std::string> cases[] = {
      {folder, folder + "/$CDF.MAP"},
      {folder + "/", folder + "/$CDF.MAP"},
      {table, table},
  };
  for (const auto& [answer, found] : cases) {
    // Fresh services for each case, since a location stored by the case before would be found
    // without a prompt.
    ScriptedServices s;
    s.program_folder_path = dir.file("prog");
    // The first answer names nothing that exists, which is why two prompts are expected.
    s.prompt_answers = {dir.file("elsewhere"), answer};
    EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", s), found) << answer;
    ASSERT_EQ(s.prompts.size(), 2u);
    EXPECT_EQ(s.prompts[0],
              "Error Finding $CDF.MAP\nCould not locate $CDF.MAP.\r\n\r\nPlease type the location of the file $CDF.MAP "
              "(or of the folder that holds it) in the box below.");
    EXPECT_EQ(s.get_setting("CDFMAP", "Locations", "$CDF.MAP"), found);
  }
}

TEST_F(TableLocation, AFullPathInOtherLetterCaseIsTestedUnchanged) {
  // Where file names are case-sensitive, the table's own upper-case name would not match this
  // file, so only the typed path itself can find it.
  const std::string lower = dir.write("maps/$lngsl.dat", std::string(126, '\0'));
  services.prompt_answers = {lower};
  EXPECT_EQ(locate_table("$LNGSL.DAT", "LNGSL", services), lower);
  EXPECT_EQ(services.get_setting("LNGSL", "Locations", "$LNGSL.DAT"), lower);
}

TEST_F(TableLocation, CancelOrEmptyAnswerEndsTheSearchWithNothingStored) {
  // The missing value is a cancelled prompt, and the two spaces must count as an empty answer.
  for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("  ")}) {
    ScriptedServices s;
    s.program_folder_path = dir.file("prog");
    s.prompt_answers = {dir.file("nowhere"), answer};
    EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", s), "");
    EXPECT_EQ(s.prompts.size(), 2u);
    EXPECT_EQ(s.get_setting("CDFMAP", "Locations", "$CDF.MAP", "<none>"), "<none>");
  }
}

// Services that name the same missing folder for ever, as an unattended front end might.
class StubbornServices : public ScriptedServices {
 public:
  // Does not use the queued answers, so the wrong reply never runs out and only a limit in
  // locate_table can end the search.
  std::optional<std::string> prompt(const std::string& title, const std::string& text, const std::string&) override {
    prompts.push_back(title + "\n" + text);
    return std::string("/no/such/folder");
  }
};

TEST_F(TableLocation, RepeatedWrongAnswersDoNotKeepTheSearchGoingForEver) {
  StubbornServices s;
  s.program_folder_path = dir.file("prog");
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", s), "");
  EXPECT_GT(s.prompts.size(), 1u);
}

TEST_F(TableLocation, ExplicitPathIsUsedAloneAndNotRemembered) {
  // This table would be found if the search fell back to the program folder, so the empty result
  // for missing.map shows that it does not.
  dir.write("prog/$CDF.MAP", "");
  const std::string other = dir.write("maps/codes.map", "");
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", services, other), other);
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", services, dir.file("maps")), dir.file("maps") + "/$CDF.MAP");
  EXPECT_EQ(locate_table("$CDF.MAP", "CDFMAP", services, dir.file("missing.map")), "");
  EXPECT_TRUE(services.prompts.empty());
  EXPECT_EQ(stored(), "<none>");
}

}  // namespace
}  // namespace quillon
