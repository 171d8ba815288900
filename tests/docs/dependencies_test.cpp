// docs/dependencies.md and the setup script list the same Debian packages: a package added to one and
// not the other would leave the table saying something that is no longer true.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(PUTAWAY_TEST_DATA) / "../..";

// Every word inside `PACKAGES=( ... )` and `PACKAGES+=( ... )` of the setup script. Plain string
// search: std::regex trips GCC 12's maybe-uninitialized warning under the sanitizer build.
std::set<std::string> SetupPackages() {
  const std::string script = test_support::ReadFile(kRoot / "setup");
  std::set<std::string> packages;
  for (std::size_t at = script.find("PACKAGES"); at != std::string::npos; at = script.find("PACKAGES", at + 1)) {
    std::size_t open = at + 8;
    if (script.compare(open, 2, "=(") == 0) open += 2;
    else if (script.compare(open, 3, "+=(") == 0) open += 3;
    else continue;
    const std::size_t close = script.find(')', open);
    if (close == std::string::npos) break;
    std::istringstream words(script.substr(open, close - open));
    for (std::string word; words >> word;) packages.insert(word);
  }
  return packages;
}

bool IsPackageName(const std::string& name) {
  if (name.empty() || !(std::islower(static_cast<unsigned char>(name[0])) || std::isdigit(static_cast<unsigned char>(name[0]))))
    return false;
  for (char c : name)
    if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-'))
      return false;
  return true;
}

// The first column of every table row that names a package: "| `name` | why |".
std::set<std::string> DocumentedPackages() {
  std::istringstream doc(test_support::ReadFile(kRoot / "docs/dependencies.md"));
  std::set<std::string> packages;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::size_t end = line.find('`', 3);
    if (end == std::string::npos || line.compare(end, 3, "` |") != 0) continue;
    const std::string name = line.substr(3, end - 3);
    if (IsPackageName(name)) packages.insert(name);
  }
  return packages;
}

TEST(Dependencies, TheDocumentListsEveryPackageTheSetupScriptInstallsAndNoOther) {
  const std::set<std::string> setup = SetupPackages(), doc = DocumentedPackages();
  ASSERT_GT(setup.size(), 10u) << "the setup script's package lists were not found";
  for (const std::string& p : setup) EXPECT_TRUE(doc.count(p)) << p << " is installed by ./setup but not in docs/dependencies.md";
  for (const std::string& p : doc) EXPECT_TRUE(setup.count(p)) << p << " is in docs/dependencies.md but ./setup does not install it";
}

}  // namespace
