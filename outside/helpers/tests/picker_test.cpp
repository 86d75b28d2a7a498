// The picker window driven as the user works it, and the pickers run as their own processes.
#include "picker_form.h"

#include "test_support.h"

#include <formkit/testing.h>

namespace {

using namespace helpers;
using namespace helpers_test;

// Each test starts from a fresh folder holding two valid receiver models, one broken model with
// only three numbers, and two current fixed receiver tables.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    dir_ = FreshFolder("picker");
    fs::create_directories(dir_ / "Rec Models");
    WriteFile(dir_ / "Rec Models" / "wide band.txt", TableText("Wide, band", 10));
    WriteFile(dir_ / "Rec Models" / "narrow.txt", TableText("Narrow", 20));
    WriteFile(dir_ / "Rec Models" / "broken.txt", "\"Broken\"\r\n1,2,3\r\n");
    WriteFile(dir_ / "receiver1.txt", TableText("Current one", 1));
    WriteFile(dir_ / "receiver2.txt", TableText("Current two", 2));
  }

  // Returns the index of the first entry equal to `text`, or -1 when none matches.
  static int Find(fk::ListBox* list, const QString& text) {
    for (int i = 0; i < list->listCount(); ++i)
      if (list->list(i) == text) return i;
    return -1;
  }
  static QStringList Entries(fk::ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
    return out;
  }

  fs::path dir_;
};

TEST_F(Picker, ChosenModelsBecomeTheFixedTablesInTheOrderShown) {
  fk::ScopedScript script;
  frmPicker form(TableKind::Receiver, dir_.string());
  bool saved = false;
  form.onFinished = [&](bool s) { saved = s; };
  form.show();
  // The model list shows file names in sorted order, the broken one included.
  EXPECT_EQ(Entries(form.lstModels), (QStringList{"broken.txt", "narrow.txt", "wide band.txt"}));
  // The table list shows titles, not file names.
  EXPECT_EQ(Entries(form.lstTables), (QStringList{"Current one", "Current two"}));

  form.lstModels->setListIndex(Find(form.lstModels, "wide band.txt"));
  form.cmdAdd->click();
  form.lstModels->setListIndex(Find(form.lstModels, "broken.txt"));
  // Adding parses the file, so the broken one is refused with ReadTableFile's message and the
  // table list is not changed.
  form.cmdAdd->click();  // refused with a message
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0],
            "broken.txt is not a transducer table (a title and 65 numbers): the table ends "
            "after 3 of 65 numbers");
  // The list is now Current one, Current two, Wide, band. Removing index 0 and then moving Wide,
  // band up from index 1 gives the order below.
  form.lstTables->setListIndex(0);
  form.cmdRemove->click();
  form.lstTables->setListIndex(Find(form.lstTables, "Wide, band"));
  form.cmdUp->click();
  EXPECT_EQ(Entries(form.lstTables), (QStringList{"Wide, band", "Current two"}));

  // Saving writes each table's bytes at its position, removes receiver3 and beyond, reports true
  // and unloads the form.
  form.cmdSave->click();
  EXPECT_TRUE(saved);
  EXPECT_FALSE(form.isLoaded());
  EXPECT_EQ(ReadFile(dir_ / "receiver1.txt"), TableText("Wide, band", 10));
  EXPECT_EQ(ReadFile(dir_ / "receiver2.txt"), TableText("Current two", 2));
  EXPECT_FALSE(fs::exists(dir_ / "receiver3.txt"));
}

TEST_F(Picker, TenTablesAtMostAndCancelWritesNothing) {
  fk::ScopedScript script;
  frmPicker form(TableKind::Receiver, dir_.string());
  bool saved = true;
  form.onFinished = [&](bool s) { saved = s; };
  form.show();
  form.lstModels->setListIndex(Find(form.lstModels, "narrow.txt"));
  // The two current tables plus eight copies of the same model make ten, since duplicates are
  // allowed; the tenth disables Add.
  for (int i = 0; i < 8; ++i) form.cmdAdd->click();
  EXPECT_EQ(form.lstTables->listCount(), 10);
  EXPECT_FALSE(form.cmdAdd->isEnabled());
  // Cancel reports false, leaves every file as it was and shows no message.
  form.cmdCancel->click();
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(dir_ / "receiver1.txt"), TableText("Current one", 1));
  EXPECT_FALSE(fs::exists(dir_ / "receiver3.txt"));
  EXPECT_TRUE(script->messages().isEmpty());
}

// Only Rec Models exists, so the microphone picker cannot list its model folder.
TEST_F(Picker, MissingModelFolderIsSaidAndTheTablesStayEditable) {
  fk::ScopedScript script;
  frmPicker form(TableKind::Mic, dir_.string());
  form.show();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("cannot list the folder " +
                                               QString::fromStdString(dir_.string()) + "/Mic Models"));
  EXPECT_EQ(form.lstModels->listCount(), 0);
  // With no models, Add stays disabled, while the list of current tables is still usable.
  EXPECT_FALSE(form.cmdAdd->isEnabled());
  form.unload();
}

TEST_F(Picker, PickersRunAsTheirOwnProcesses) {
  const fs::path prog = FreshFolder("picker_program");
  fs::create_directories(prog / "Mic Models");
  WriteFile(prog / "Mic Models" / "front.txt", TableText("Front", 3));
  WriteFile(prog / "Mic Models" / "rear.txt", TableText("Rear", 4));
  for (int n = 1; n <= 4; ++n) WriteFile(prog / ("mic" + std::to_string(n) + ".txt"), TableText("old"));
  const fs::path pickmic = InstallProgram("Pickmic", prog);
  const fs::path pickrec = InstallProgram("Pickrec", prog);

  // Without --folder the picker works in its own folder.
  ASSERT_EQ(RunProgram(pickmic, {"--set", "rear.txt", "front.txt"}, dir_), 0);
  EXPECT_EQ(ReadFile(prog / "mic1.txt"), TableText("Rear", 4));
  EXPECT_EQ(ReadFile(prog / "mic2.txt"), TableText("Front", 3));
  EXPECT_FALSE(fs::exists(prog / "mic3.txt"));

  // A model that is not a table fails with code 1 and leaves receiver1 unchanged.
  EXPECT_EQ(RunProgram(pickrec, {"--folder", dir_.string(), "--set", "broken.txt"}, prog), 1);
  EXPECT_EQ(ReadFile(dir_ / "receiver1.txt"), TableText("Current one", 1));
  // A table the fitting screens would refuse (an item that is not a number) is refused too.
  std::string notNumber = TableText("Odd", 5);
  // Overwrites the eight characters right after the first line end with "n/a", giving an item that
  // is not a number.
  notNumber.replace(notNumber.find("\r\n") + 2, 8, "n/a");
  WriteFile(dir_ / "Rec Models" / "odd.txt", notNumber);
  // The good file comes first, but nothing is saved, because every file is read before any is
  // written.
  EXPECT_EQ(RunProgram(pickrec, {"--folder", dir_.string(), "--set", "narrow.txt", "odd.txt"}, prog), 1);
  EXPECT_EQ(ReadFile(dir_ / "receiver1.txt"), TableText("Current one", 1));
  EXPECT_EQ(RunProgram(pickrec, {"--folder", dir_.string(), "--set", "narrow.txt"}, prog), 0);
  EXPECT_EQ(ReadFile(dir_ / "receiver1.txt"), TableText("Narrow", 20));
  EXPECT_FALSE(fs::exists(dir_ / "receiver2.txt"));
  // A name with a slash and an unknown option are both command-line errors, with code 2.
  EXPECT_EQ(RunProgram(pickrec, {"--set", "../receiver1.txt"}, prog), 2);
  EXPECT_EQ(RunProgram(pickrec, {"--bogus"}, prog), 2);
}

}  // namespace
