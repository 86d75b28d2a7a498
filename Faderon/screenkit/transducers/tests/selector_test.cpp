/*
 * Tests Selector against a real folder: each test writes table files, builds a form with one combo
 * box and drives the selector. It checks what the combo lists, which curve the selector hands over
 * through its callback, what it writes back as the remembered choice, and which messages the
 * ScopedScript captures. A combo click is routed to chosen() together with the test's ready flag,
 * which stands in for whether the screen can take a curve yet.
 */
#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/transducers/selector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace screenkit::transducers;
namespace fs = std::filesystem;

namespace {

// Every number in a table is the same value, written by std::to_string (100 gives "100.000000"),
// so the first handed value tells which file was read.
std::string table(const std::string& title, int count, float value) {
  std::string s = "\"" + title + "\"\r\n";
  for (int i = 0; i < count; ++i) s += std::to_string(value) + "\r\n";
  return s;
}

// Binary mode writes the CR LF line ends unchanged.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class SelectorTest : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test, wiped first so that files from an earlier
  // run cannot change the counts. FADERON_TEST_TMP overrides /tmp.
  void SetUp() override {
    fk::ensureApplication();
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    dir = fs::path(tmp ? tmp : "/tmp") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    form = std::make_unique<fk::Form>("Screen");
    combo = new fk::ComboBox(form.get(), "ComboMic");
  }
  // A selector whose click handling is the screen's: hand over the chosen curve.
  std::unique_ptr<Selector> make(Kind kind, bool fixed) {
    // The selector gets the test folder, the address of remembered so that tests can set and read
    // the saved choice, and a callback that records only the first value of each response handed
    // over.
    auto sel = std::make_unique<Selector>(combo, kind, dir.string(), &remembered,
                                          [this](const Response& r) { handed.push_back(r[0]); });
    Selector* raw = sel.get();
    // The handler holds a raw pointer, so the selector must stay alive while the combo can fire
    // onClick. Each make() replaces the handler, which is why the loop below rebuilds it.
    combo->onClick = [this, raw, fixed] {
      ++clicks;
      raw->chosen(fixed, ready);
    };
    return sel;
  }

  fs::path dir;
  std::unique_ptr<fk::Form> form;
  fk::ComboBox* combo = nullptr;
  std::string remembered;
  // One entry for each handover; it stays empty when a file is refused.
  std::vector<float> handed;
  int clicks = 0;
  // Passed as the second argument of chosen() on every click; tests set it to true once the screen
  // counts as ready.
  bool ready = false;
};

}  // namespace

// "Power" matches receiver2 and receiver3, and the first match, list index 1, hands over 120.
// After that "power" matches nothing, so the first table (100) is chosen and remembered is
// rewritten to "Std".
TEST_F(SelectorTest, FixedTablesHandOverTheRememberedTitleElseTheFirst) {
  write(dir / "receiver1.txt", table("Std", 65, 100));
  write(dir / "receiver2.txt", table("Power", 65, 120));
  write(dir / "receiver3.txt", table("Power", 65, 130));
  auto sel = make(Kind::Receiver, true);
  sel->loadFixedTables();
  ASSERT_EQ(combo->listCount(), 3);
  remembered = "Power";
  sel->selectSaved();
  EXPECT_EQ(handed, (std::vector<float>{120}));  // the first of two equal titles
  EXPECT_EQ(combo->listIndex(), 1);

  handed.clear();
  remembered = "power";  // letter case matters
  sel->loadFixedTables();
  sel->selectSaved();
  EXPECT_EQ(handed, (std::vector<float>{100}));
  EXPECT_EQ(remembered, "Std");
}

// mic2 holds 64 numbers, so it is refused and ends the list. The valid mic3 is never read, which
// leaves one entry and one message naming the file and the count.
TEST_F(SelectorTest, ARefusedFixedTableIsReportedAndEndsTheList) {
  write(dir / "mic1.txt", table("Omni", 65, -53));
  write(dir / "mic2.txt", table("Short", 64, -50));
  write(dir / "mic3.txt", table("Dir", 65, -40));
  fk::ScopedScript script;
  auto sel = make(Kind::Mic, true);
  sel->loadFixedTables();
  EXPECT_EQ(combo->listCount(), 1);
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].contains("mic2.txt")) << script->messages()[0].toStdString();
  EXPECT_TRUE(script->messages()[0].contains("64 of 65")) << script->messages()[0].toStdString();
}

// a.txt has a comma in its quoted title and is still read. With remembered set to "b.txt",
// populating makes index 1 current and hands over -45 even though the screen is not ready.
TEST_F(SelectorTest, ModelFoldersReadTheRememberedFileAndRefuseBadOnes) {
  fs::create_directories(dir / "Mic Models");
  write(dir / "Mic Models" / "a.txt", table("whatever, really", 65, -50));
  write(dir / "Mic Models" / "b.txt", table("B", 65, -45));
  write(dir / "Mic Models" / "c.txt", table("C", 12, -45));
  fk::ScopedScript script;
  auto sel = make(Kind::Mic, false);
  remembered = "b.txt";
  sel->populateModels();  // not ready: the first entry is made current without reading
  EXPECT_EQ(combo->listCount(), 3);
  EXPECT_EQ(handed, (std::vector<float>{-45}));
  EXPECT_EQ(combo->listIndex(), 1);

  // The user's choice reads the file again; a short file is refused and changes nothing.
  ready = true;
  handed.clear();
  // Changing the index fires the click handler; the expected text below fixes the exact message
  // layout.
  combo->setListIndex(2);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(remembered, "b.txt");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], QString::fromStdString("LoadMicModel( " + (dir / "Mic Models" / "c.txt").string() +
                                                          " ) Error# 62 : the table ends after 12 of 65 numbers"));
  combo->setListIndex(0);
  EXPECT_EQ(handed, (std::vector<float>{-50}));
  EXPECT_EQ(remembered, "a.txt");

}

// With no remembered model listed, the screen is not ready yet, so the click handling reads
// nothing: the first entry, which the list shows, is still read and handed over.
TEST_F(SelectorTest, ModelFoldersWithoutARememberedModelHandOverTheFirstEntry) {
  // Runs once with no remembered name and once with a name that has no file; both fall back to
  // entry 0.
  fs::create_directories(dir / "Rec Models");
  write(dir / "Rec Models" / "Generic receiver.txt", table("Generic receiver", 65, 105));
  write(dir / "Rec Models" / "z.txt", table("Z", 65, 90));
  for (const char* before : {"", "gone.txt"}) {
    SCOPED_TRACE(before);
    auto sel = make(Kind::Receiver, false);
    handed.clear();
    remembered = before;
    sel->populateModels();
    EXPECT_EQ(handed, (std::vector<float>{105}));
    EXPECT_EQ(combo->listIndex(), 0);
    EXPECT_EQ(remembered, "Generic receiver.txt");
  }

  // A first entry that is refused is reported and hands nothing over.
  write(dir / "Rec Models" / "Generic receiver.txt", table("Generic receiver", 3, 105));
  fk::ScopedScript script;
  auto sel = make(Kind::Receiver, false);
  handed.clear();
  remembered.clear();
  sel->populateModels();
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(remembered.empty());
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("LoadRecModel( ")) << script->messages()[0].toStdString();
}

// With the folder missing, the first call reports it and a second call in the same run stays
// silent.
TEST_F(SelectorTest, MissingOrEmptyModelFolders) {
  fk::ScopedScript script;
  auto sel = make(Kind::Receiver, false);
  sel->populateModels();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0].toStdString(),
            "The folder " + (dir / "Rec Models").string() +
                " does not exist: there are no receiver models to choose from.");
  EXPECT_EQ(combo->listCount(), 0);
  sel->populateModels();  // said once in a run
  EXPECT_EQ(script->messages().size(), 1);

  // An empty list is skipped quietly, also when the side changes and the choice is re-read.
  script->clear();
  fs::create_directories(dir / "Rec Models");
  sel->populateModels();
  ready = true;
  // The folder now exists but is empty, so re-reading the choice finds nothing and neither reports
  // nor hands over.
  sel->chosen(false, true);
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_TRUE(handed.empty());
}

// Writes kModelListCap + 1 files, one over the cap. The five-digit names sort in numeric order, so
// m10000 is listed first and is the only file read. The other files are empty but are never read,
// which leaves the notice as the single record.
TEST_F(SelectorTest, MoreThanTheCapGivesOneNotice) {
  fs::create_directories(dir / "Mic Models");
  write(dir / "Mic Models" / "m10000", table("First", 65, -50));  // read as the one shown
  for (int i = 1; i <= kModelListCap; ++i) write(dir / "Mic Models" / ("m" + std::to_string(10000 + i)), "");
  fk::ScopedScript script;
  auto sel = make(Kind::Mic, false);
  sel->populateModels();
  EXPECT_EQ(combo->listCount(), kModelListCap);
  ASSERT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].message.title, "Notice");
  EXPECT_EQ(script->records()[0].message.text,
            "Seriously?\r\rYou have more than 5000 microphone models in your mic model directory. That's all I'm importing.");
}
