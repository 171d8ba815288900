// `putaway --list-types` lists every component type the game registers, and the scene-format reference
// documents each one of them with its fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Checks the program's own type listing against the written reference. Output runs the binary
// through a shell and captures its stdout and exit code, Parse turns that text into ListedType
// records, and the test looks up each name and field, in backticks, in the Markdown text.
std::string Output(const std::string& args, int& code) {
  std::string cmd = std::string(PUTAWAY_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  int status = pclose(pipe);
  // A run ended by a signal has no exit status, so it yields -1 and cannot pass for a clean 0.
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

struct ListedType {
  std::string name;
  std::vector<std::string> fields;
};

// "Name: a, b (required); methods M" -> {Name, {a, b}}
std::vector<ListedType> Parse(const std::string& text) {
  std::vector<ListedType> types;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    ListedType t{line.substr(0, colon), {}};
    // Keeps what lies between the colon and the first semicolon: in the example above these are at
    // 4 and 21, so 16 characters remain. Without a semicolon the rest of the line is taken.
    std::string fields = line.substr(colon + 1, line.find(';') == std::string::npos ? std::string::npos
                                                                                     : line.find(';') - colon - 1);
    std::istringstream items(fields);
    for (std::string item; std::getline(items, item, ',');) {
      item.erase(0, item.find_first_not_of(' '));
      // Cutting at the first space turns "b (required)" into "b", and an item that starts with
      // "(no " into "(no", which is then dropped.
      item = item.substr(0, item.find(' '));
      if (!item.empty() && item != "(no") t.fields.push_back(item);
    }
    types.push_back(t);
  }
  return types;
}

TEST(ListTypes, EveryRegisteredTypeAndFieldIsInTheSceneFormatReference) {
  // Stays -1 if the pipe cannot be opened, so the exit code check fails.
  int code = -1;
  std::vector<ListedType> types = Parse(Output("--list-types", code));
  EXPECT_EQ(code, 0);
  // The engine's own, the toolkit's and the shell's types are all there (a listing of nothing passes nothing).
  for (const char* expected : {"SpriteRenderer", "Actions", "Loading", "Button", "Animator"})
    EXPECT_TRUE(std::any_of(types.begin(), types.end(), [&](const ListedType& t) { return t.name == expected; }))
        << expected;

  const std::string docs =
      test_support::ReadFile(std::filesystem::path(PUTAWAY_TEST_DATA) / "../../docs/scene-format.md");
  ASSERT_FALSE(docs.empty());
  for (const ListedType& t : types) {
    EXPECT_NE(docs.find("| `" + t.name + "` |"), std::string::npos) << t.name << " has no row in docs/scene-format.md";
    // A field may match anywhere in the document, not just in its type's row.
    for (const std::string& f : t.fields)
      EXPECT_NE(docs.find("`" + f + "`"), std::string::npos) << t.name << "." << f << " is not in docs/scene-format.md";
  }
}

}  // namespace
