// docs/dependencies.md and the setup script list the same Debian packages: a package added to one and
// not the other would leave the table saying something that is no longer true.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(PUTAWAY_TEST_DATA) / "../..";

// Every word inside `PACKAGES=( ... )` and `PACKAGES+=( ... )` of the setup script.
std::set<std::string> SetupPackages() {
  const std::string script = test_support::ReadFile(kRoot / "setup");
  std::set<std::string> packages;
  const std::regex list(R"(PACKAGES\+?=\(([^)]*)\))");
  for (auto m = std::sregex_iterator(script.begin(), script.end(), list); m != std::sregex_iterator(); ++m) {
    std::istringstream words((*m)[1].str());
    for (std::string word; words >> word;) packages.insert(word);
  }
  return packages;
}

// The first column of every table row that names a package: "| `name` | why |".
std::set<std::string> DocumentedPackages() {
  const std::string doc = test_support::ReadFile(kRoot / "docs/dependencies.md");
  std::set<std::string> packages;
  const std::regex row(R"(^\| `([a-z0-9][a-z0-9.+-]*)` \|)", std::regex::multiline);
  for (auto m = std::sregex_iterator(doc.begin(), doc.end(), row); m != std::sregex_iterator(); ++m)
    packages.insert((*m)[1].str());
  return packages;
}

TEST(Dependencies, TheDocumentListsEveryPackageTheSetupScriptInstallsAndNoOther) {
  const std::set<std::string> setup = SetupPackages(), doc = DocumentedPackages();
  ASSERT_GT(setup.size(), 10u) << "the setup script's package lists were not found";
  for (const std::string& p : setup) EXPECT_TRUE(doc.count(p)) << p << " is installed by ./setup but not in docs/dependencies.md";
  for (const std::string& p : doc) EXPECT_TRUE(setup.count(p)) << p << " is in docs/dependencies.md but ./setup does not install it";
}

}  // namespace
