// The bookshelf level on small fixture shelves: trading places, the limits of a held book, the win at
// the release that completes the order, the first frames and the pause, and scene data it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "game/levels/scene5_controller.h"
#include "level_scene_fixture.h"

namespace {

// Builds shelf scenes as JSON text, loads them and plays them with simulated pointer presses,
// moves and releases. A shelf is a list of eleven entries, end pieces included, and the
// controller's bookcolls holds them in their current left-to-right order, which Order reads back
// as names. With every width 1 the row runs from -5.5 to 5.5 and slot k is centred at k - 5, the
// figure most pointer positions rest on. Pointer calls take effect in the next frame, so each is
// followed by a Frames call. The last part repeats the falling check on the real level scene.
struct Book {
  std::string name;  // "Block" for the end pieces
  float width = 1;
};

// Eleven slots: the end pieces and books 1-9 in the given order, all 1 wide unless said otherwise.
std::vector<Book> Shelf(std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
  std::vector<Book> shelf{{"Block"}};
  for (int n : order) shelf.push_back({std::to_string(n)});
  shelf.push_back({"Block"});
  return shelf;
}

constexpr float kHeight = 1.2f;
// The shelf's top is at y = -3.5 and a book's position is its centre, so a book 1.2 high rests at
// -2.9.
constexpr float kRestY = kHeight * 0.5f - 3.5f;

// Slots are referred to by ids "s0", "s1" and so on, because both end pieces share the name
// "Block". The extra objects go in front of the level object, so a non-empty text must end with a
// comma.
std::string ShelfScene(const std::vector<Book>& shelf, const std::string& extraObjects = "") {
  std::ostringstream s;
  s << R"({"name": "Shelf", "children": [)";
  for (std::size_t k = 0; k < shelf.size(); ++k)
    s << (k ? "," : "") << R"({"name": ")" << shelf[k].name << R"(", "id": "s)" << k
      << R"(", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [)" << shelf[k].width
      << ", " << kHeight << "]}]}";
  s << "]}, " << extraObjects;
  s << R"({"name": "Level", "components": [{"type": "Scene5Controller", "bookcolls": [)";
  for (std::size_t k = 0; k < shelf.size(); ++k) s << (k ? "," : "") << "\"#s" << k << '"';
  // The leading null puts book n's renderer at index n. The loop goes by number, not by slot, so
  // the list stays in number order however the shelf is shuffled; a number no book carries is left
  // out and shortens the list.
  s << R"(], "renderers": [null)";
  for (int n = 1; n <= 9; ++n)
    for (std::size_t k = 0; k < shelf.size(); ++k)
      if (shelf[k].name == std::to_string(n)) s << ",\"#s" << k << '"';
  s << "]}]}";
  return s.str();
}

class BookshelfTest : public level_test::LevelTest {
 protected:
  // Loads the shelf and, by default, waits out the fall, so that tests start with every book at
  // rest. Pass false to look at the books while they are still in the air.
  Scene5Controller& Open(const std::vector<Book>& shelf, bool waitForTheFall = true) {
    StartLevelRun();
    std::string error = LoadObjects(ShelfScene(shelf));
    EXPECT_EQ(error, "");
    Scene5Controller* c = Get("Level").GetComponent<Scene5Controller>();
    if (waitForTheFall) Seconds(2.1);
    return *c;
  }
  Scene5Controller& Level() { return *Get("Level").GetComponent<Scene5Controller>(); }
  std::string Order() {
    std::string out;
    for (auto& c : Level().bookcolls) out += (out.empty() ? "" : " ") + c->Object().Name();
    return out;
  }
  engine::SceneObject& Slot(int k) { return Level().bookcolls[static_cast<std::size_t>(k)]->Object(); }
  // The slot's position at this moment, which can differ from its resting place in positions while
  // a book falls, slides or is held.
  float X(int k) { return Slot(k).transform.Position().x; }
  // Serves as the sign of a held book: 10 while held, 0 otherwise.
  int DrawOrder(const std::string& book) { return Get(book).GetComponent<engine::SpriteRenderer>()->sortingOrder; }
};

// Book 4 is 2 wide, so the row measures 12 and starts at -6. The running left edge reaches -2 at
// slot 4, which puts that book's centre at -1.
TEST_F(BookshelfTest, BooksRestEdgeToEdgeCentredOnTheShelfAfterFallingFromAbove) {
  std::vector<Book> shelf = Shelf();
  shelf[4].width = 2;
  Scene5Controller& level = Open(shelf, false);
  EXPECT_NEAR(Slot(0).transform.Position().y, kHeight * 0.5f + 10, 1e-4);  // high above the shelf
  Seconds(2.1);
  EXPECT_FLOAT_EQ(level.allSize, 12);
  float left = -6;
  for (int k = 0; k < 11; ++k) {
    float w = shelf[static_cast<std::size_t>(k)].width;
    EXPECT_NEAR(X(k), left + w / 2, 1e-4) << k;
    EXPECT_NEAR(Slot(k).transform.Position().y, kRestY, 1e-4) << k;
    EXPECT_NEAR(level.positions[static_cast<std::size_t>(k)].x, left + w / 2, 1e-4);
    left += w;
  }
}

// The trade comes when the held book's centre passes the neighbour's. Book 5 is centred at 0.5, so
// 0.3 changes nothing and 0.6 trades. Each book then shifts by the other's width: the neighbour
// goes 2 left, from 0.5 to -1.5, and the held book's place goes 1 right, from -1 to 0.
TEST_F(BookshelfTest, AWideBookPushedPastItsRightNeighbourTradesPlacesWithIt) {
  std::vector<Book> shelf = Shelf();
  shelf[3].width = 1, shelf[4].width = 2, shelf[5].width = 1;  // slot 4 from -2 to 0
  Scene5Controller& level = Open(shelf);
  ASSERT_NEAR(X(4), -1, 1e-4);
  ASSERT_NEAR(X(5), 0.5, 1e-4);
  Down(-1, kRestY);
  Frames(1);
  EXPECT_EQ(DrawOrder("4"), 10);
  Move(0.3f, kRestY);  // short of the neighbour's middle
  Frames(1);
  EXPECT_EQ(Order(), "Block 1 2 3 4 5 6 7 8 9 Block");
  EXPECT_NEAR(Get("4").transform.Position().x, 0.3, 1e-4);
  Move(0.6f, kRestY);
  Frames(1);
  EXPECT_EQ(Order(), "Block 1 2 3 5 4 6 7 8 9 Block");
  EXPECT_NEAR(level.positions[4].x, -1.5, 1e-4);  // the neighbour's new place: 2 to the left
  EXPECT_NEAR(level.curPos.x, 0, 1e-4);           // the held book's: 1 to the right
  EXPECT_NEAR(level.positions[5].x, 0, 1e-4);
  // The order changes at once, but the neighbour slides to its new place over the following
  // moments.
  Seconds(0.6);
  EXPECT_NEAR(Get("5").transform.Position().x, -1.5, 1e-4);
  // Released at 0.6, the book does not stay under the pointer but returns to its place at 0.
  Up(0.6f, kRestY);
  Frames(1);
  EXPECT_EQ(DrawOrder("4"), 0);
  EXPECT_FALSE(level.curColl);
  Seconds(0.6);
  EXPECT_NEAR(Get("4").transform.Position().x, 0, 1e-4);
  EXPECT_NEAR(Get("4").transform.Position().y, kRestY, 1e-4);
}

// The pointer jumps from -3 to 3.2 in one move, past the centres of books 3 to 8 at -2 to 3. That
// makes six trades, one in each frame, and none with book 9, whose centre at 4 lies beyond the
// pointer.
TEST_F(BookshelfTest, AFastPushTradesWithOneNeighbourPerFrameInOrder) {
  Open(Shelf());
  Down(X(2), kRestY);  // book 2 at -3
  Frames(1);
  Move(3.2f, kRestY);
  const char* expected[] = {"Block 1 3 2 4 5 6 7 8 9 Block", "Block 1 3 4 2 5 6 7 8 9 Block",
                            "Block 1 3 4 5 2 6 7 8 9 Block", "Block 1 3 4 5 6 2 7 8 9 Block",
                            "Block 1 3 4 5 6 7 2 8 9 Block", "Block 1 3 4 5 6 7 8 2 9 Block"};
  for (const char* order : expected) {
    Frames(1);
    EXPECT_EQ(Order(), order);
  }
  Frames(3);  // 2 now stands past the pointer: no more trades
  EXPECT_EQ(Order(), expected[5]);
}

// Book 1 has only the end piece on its left, so a pull of 0.8 that way leaves it at its place. A
// push of 0.3 to the right is followed, but falls short of book 2's centre 1 away, so the order
// stays.
TEST_F(BookshelfTest, TheFirstBookDoesNotMoveLeftButFollowsThePointerRight) {
  Open(Shelf());
  const float start = X(1);
  Down(start, kRestY);
  Frames(1);
  Move(start - 0.8f, kRestY);
  Frames(2);
  EXPECT_NEAR(Get("1").transform.Position().x, start, 1e-4);
  Move(start + 0.3f, kRestY);
  Frames(1);
  EXPECT_NEAR(Get("1").transform.Position().x, start + 0.3f, 1e-4);
  EXPECT_EQ(Order(), "Block 1 2 3 4 5 6 7 8 9 Block");
}

TEST_F(BookshelfTest, AHeldBookStaysWithinTheLimitAndKeepsItsHeight) {
  Scene5Controller& level = Open(Shelf());
  Down(X(8), kRestY);
  Frames(1);
  Move(20, 3);  // far right and up
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    EXPECT_LE(Get("8").transform.Position().x, 4.5f + 1e-4f);
    EXPECT_NEAR(Get("8").transform.Position().y, kRestY, 1e-4);
  }
  EXPECT_FLOAT_EQ(level.limit, 5.5f + 1 - 2);  // half the row, plus its width, less twice slot 8's
  // The limit lies half a unit beyond the centre of the last book slot, at 4, so the book can pass
  // book 9 but cannot trade with the end piece.
  EXPECT_NEAR(Get("8").transform.Position().x, 4.5, 1e-4);
  EXPECT_EQ(Order(), "Block 1 2 3 4 5 6 7 9 8 Block");
  Move(-20, -5);
  Frames(1);
  EXPECT_GE(Get("8").transform.Position().x, -4.5f - 1e-4f);
  EXPECT_NEAR(Get("8").transform.Position().y, kRestY, 1e-4);
}

// Sorting 3, 1, 2 takes two drags of book 3, each ending 0.1 past the next book's centre so that
// just one trade follows. The second drag completes the order, yet the win waits for the release.
TEST_F(BookshelfTest, TheWinComesAtTheReleaseThatCompletesTheOrder) {
  Scene5Controller& level = Open(Shelf({3, 1, 2, 4, 5, 6, 7, 8, 9}));
  Down(X(1), kRestY);  // 3
  Frames(1);
  Move(X(2) + 0.1f, kRestY);
  Frames(1);
  Up(X(2) + 0.1f, kRestY);
  Frames(1);
  EXPECT_EQ(Order(), "Block 1 3 2 4 5 6 7 8 9 Block");
  EXPECT_FALSE(level.isWin);
  // Lets the books settle, so the X calls below read resting places.
  Seconds(0.6);
  Down(X(2), kRestY);  // 3 again
  Frames(1);
  Move(X(3) + 0.1f, kRestY);
  Frames(1);
  EXPECT_EQ(Order(), "Block 1 2 3 4 5 6 7 8 9 Block");
  EXPECT_FALSE(level.isWin);  // sorted, but still held
  Frames(5);
  EXPECT_FALSE(level.isWin);
  Up(X(3), kRestY);
  Frames(1);
  EXPECT_TRUE(level.isWin);
  // Won: the shelf no longer answers.
  Down(X(5), kRestY);
  Frames(1);
  // A press that was answered would have raised the draw order to 10.
  EXPECT_EQ(DrawOrder("5"), 0);
}

// The press is aimed at where the falling book is now, not at its resting place, so it shows that
// the area that takes presses falls along with the book.
TEST_F(BookshelfTest, APressWhileTheBooksStillFallIsHandled) {
  Open(Shelf(), false);
  Seconds(0.3);
  engine::Vec3 at = Get("5").transform.Position();
  ASSERT_GT(at.y, kRestY + 0.5f);  // still on its way down
  Down(at.x, at.y);
  Frames(1);
  EXPECT_EQ(DrawOrder("5"), 10);
  EXPECT_TRUE(Level().curColl);
}

TEST_F(BookshelfTest, WhilePausedNoPressHoldOrReleaseIsSeen) {
  Scene5Controller& level = Open(Shelf());
  Down(X(3), kRestY);
  Frames(1);
  level.PauseGame(true);
  // Time for the pause to take hold; the assertion below confirms it before any input is tried.
  Seconds(0.75);
  ASSERT_TRUE(level.isPauseGame);
  // Noted after the pause began, so the comparison covers just the moves made during it.
  const float held = Get("3").transform.Position().x;
  Move(3, kRestY);
  Frames(3);
  EXPECT_NEAR(Get("3").transform.Position().x, held, 1e-4);  // stays where it is
  Up(3, kRestY);
  Frames(1);
  EXPECT_EQ(DrawOrder("3"), 10);  // the release was not seen either
  Down(X(6), kRestY);
  Frames(1);
  EXPECT_EQ(DrawOrder("6"), 0);
  EXPECT_EQ(Order(), "Block 1 2 3 4 5 6 7 8 9 Block");
}

// The lamp stands at height 3, clear of the row, with a collider that is not in bookcolls. It is
// pressed twice to show that the message is not repeated.
TEST_F(BookshelfTest, PressesOnEndPiecesAndOnStrayCollidersAreIgnoredTheStrayOneLoggedOnce) {
  StartLevelRun();
  ASSERT_EQ(LoadObjects(ShelfScene(Shelf(), R"({"name": "Lamp", "transform": {"position": [0, 3]},
      "components": [{"type": "BoxCollider2D"}]}, )")), "");
  Seconds(2.1);
  for (int i = 0; i < 2; ++i) {
    Down(0, 3);
    Frames(1);
    Up(0, 3);
    Frames(1);
  }
  Down(-5, kRestY);  // the left end piece
  Frames(1);
  EXPECT_FALSE(Level().curColl);
  EXPECT_EQ(log.Count("'Lamp' is not a book of the shelf"), 1);
}

// One way to spoil a valid shelf: change edits the list before it becomes a scene, and message is
// a part of the error expected for it.
struct BadShelf {
  friend void PrintTo(const BadShelf& c, std::ostream* os) { *os << c.what; }
  const char* what;
  std::function<void(std::vector<Book>&)> change;
  const char* message;
};

class BookshelfSceneDataTest : public BookshelfTest, public testing::WithParamInterface<BadShelf> {};

TEST_P(BookshelfSceneDataTest, IsRefusedWhenTheSceneLoads) {
  StartLevelRun();
  std::vector<Book> shelf = Shelf();
  GetParam().change(shelf);
  // The loader returns its error as text, which must name both the object with the field and the
  // particular rule broken.
  std::string error = LoadObjects(ShelfScene(shelf));
  EXPECT_NE(error.find("Level: Scene5Controller.bookcolls"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each case breaks one thing in an otherwise valid shelf. Renaming book 4 to "12" also drops it
// from renderers, because ShelfScene looks up only 1 to 9; that leaves indices 0 to 8 and no entry
// 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookshelfSceneDataTest,
    testing::Values(BadShelf{"TenSlots", [](auto& s) { s.pop_back(); }, "expected 11 box colliders"},
                    BadShelf{"EndNotBlock", [](auto& s) { s.back().name = "end"; }, "name it \"Block\""},
                    BadShelf{"BookWithoutNumber", [](auto& s) { s[4].name = "four"; }, "its name must be its number"},
                    BadShelf{"NumberPastRenderers", [](auto& s) { s[4].name = "12"; }, "renderers has no entry 12"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The shipped scene "5" with its HUD.
class BookshelfSceneTest : public level_test::LevelTest {};

TEST_F(BookshelfSceneTest, BooksFallOntoTheShelfWithinTwoSecondsAndTheLeftButtonsArePinnedDown) {
  StartLevelRun();
  Open("5");
  Frames(1);
  engine::RectTransform& left = Component<engine::RectTransform>("HUD/ButtonLeft");
  // With the anchors, pivot and lower offset all at 0 in y, the group's bottom edge sits on its
  // parent's bottom edge.
  EXPECT_EQ(left.AnchorMin().y, 0);
  EXPECT_EQ(left.AnchorMax().y, 0);
  EXPECT_EQ(left.Pivot().y, 0);
  EXPECT_EQ(left.OffsetMin().y, 0);
  Scene5Controller& level = Component<Scene5Controller>("Level");
  // About a second in, every book must still be above its place; after the further 1.1 s all of
  // them must have landed.
  Seconds(0.95);
  for (std::size_t k = 0; k < level.bookcolls.size(); ++k)
    EXPECT_GT(level.bookcolls[k]->Object().transform.Position().y, level.positions[k].y + 0.01f) << k;
  Seconds(1.1);
  for (std::size_t k = 0; k < level.bookcolls.size(); ++k) {
    EXPECT_NEAR(level.bookcolls[k]->Object().transform.Position().y, level.positions[k].y, 1e-4) << k;
    // every entry's bottom edge on the shelf
    EXPECT_NEAR(level.positions[k].y - level.bookcolls[k]->Size().y / 2, -3.5f, 1e-4) << k;
  }
}

}  // namespace
