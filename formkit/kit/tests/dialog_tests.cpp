/*
 * Checks that a scoped script answers every dialog in place of the user. Each message box, input
 * box and file dialog it meets is recorded with its settings and gets either a queued answer or
 * its own default. Answers queued on the script are used in order, one per dialog. The script is
 * the current responder only while it is in scope.
 */
#include "kit_test.h"

namespace {

using DialogTest = KitTest;

TEST_F(DialogTest, ScriptedMessageBoxesRecordTextsAndGiveAnswers) {
  fk::ScopedScript script;
  const QString firstRun = QString("You are starting in Simulation mode.") + QChar(13) + QChar(13) + "Then press 'Detect'. ";
  EXPECT_EQ(fk::msgBox(firstRun), fk::MsgAnswer::OK);
  // This answer is used by the next box alone; the "Save?" box after it falls back to its first
  // button, Yes.
  script->answer(fk::MsgAnswer::Cancel);
  EXPECT_EQ(fk::msgBox("Mismatched pair", fk::MsgButtons::OKCancel), fk::MsgAnswer::Cancel);
  EXPECT_EQ(fk::msgBox("Save?", fk::MsgButtons::YesNo, fk::MsgIcon::Question, "Faderon"), fk::MsgAnswer::Yes);
  // Unanswered, a box gives its default button: the first unless another is named.
  EXPECT_EQ(fk::msgBox("Overwrite?", fk::MsgButtons::YesNo, fk::MsgIcon::None, {}, 1), fk::MsgAnswer::No);
  // Buttons count from 0, so index 2 of AbortRetryIgnore is Ignore.
  EXPECT_EQ(fk::msgBox("Retry?", fk::MsgButtons::AbortRetryIgnore, fk::MsgIcon::None, {}, 2), fk::MsgAnswer::Ignore);

  EXPECT_EQ(script->messages(), (QStringList{firstRun, "Mismatched pair", "Save?", "Overwrite?", "Retry?"}));
  const auto& r = script->records();
  ASSERT_EQ(r.size(), 5u);
  // Records keep call order, so index 3 is the "Overwrite?" box.
  EXPECT_EQ(r[3].message.defaultButton, 1);
  EXPECT_EQ(r[1].message.buttons, fk::MsgButtons::OKCancel);
  EXPECT_EQ(r[2].message.title, "Faderon");
  EXPECT_EQ(r[2].message.icon, fk::MsgIcon::Question);

  // Input boxes: the default text unless scripted; cancel gives an empty text.
  EXPECT_EQ(fk::inputBox("Serial number", {}, "123"), "123");
  // Two answers queued: the next input box gets "456", the one after gets nullopt.
  script->answerInput(QString("456"));
  script->answerInput(std::nullopt);
  EXPECT_EQ(fk::inputBox("Serial number"), "456");
  bool cancelled = false;
  // The nullopt answer cancels even though a default of "x" is given, and it sets the flag.
  EXPECT_EQ(fk::inputBox("Serial number", {}, "x", &cancelled), "");
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(script->records().back().input.prompt, "Serial number");
}

TEST_F(DialogTest, FileDialogKeepsItsSettingsAndClearsTheNameOnCancel) {
  fk::ScopedScript script;
  fk::FileDialog dlg;
  dlg.title = "Select an Veltra 8 Program file";
  dlg.filter = "Program Data files (*.pgm)|*.pgm";
  script->answerFile(QString("/tmp/a.pgm"));
  EXPECT_TRUE(dlg.showOpen());
  EXPECT_EQ(dlg.fileName, "/tmp/a.pgm");

  dlg.title = "Save an Veltra 8 Program file";
  EXPECT_FALSE(dlg.showSave());  // not scripted: cancelled
  EXPECT_EQ(dlg.fileName, "");
  const auto& r = script->records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].kind, fk::ScriptedResponder::Kind::File);
  EXPECT_EQ(r[1].file.kind, fk::FileDialogKind::Save);
  EXPECT_EQ(r[1].file.fileName, "/tmp/a.pgm");  // the dialog starts from the last name
  EXPECT_EQ(r[1].file.filter, "Program Data files (*.pgm)|*.pgm");

  EXPECT_EQ(fk::toQtFilters("Program Data files (*.pgm)|*.pgm"), QStringList{"Program Data files (*.pgm)"});
  // Pairs split on '|', and ';' between patterns becomes a space inside the parentheses.
  EXPECT_EQ(fk::toQtFilters("Tables|*.txt;*.csv|All|*.*"), (QStringList{"Tables (*.txt *.csv)", "All (*.*)"}));
}

TEST_F(DialogTest, ScriptEndsWithItsScope) {
  // Kept to check that the previous responder comes back after the scope.
  std::shared_ptr<fk::Responder> before = fk::responder();
  {
    fk::ScopedScript script;
    EXPECT_EQ(fk::responder().get(), &*script);
  }
  EXPECT_EQ(fk::responder(), before);
}

}  // namespace
