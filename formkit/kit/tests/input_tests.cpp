// The user's input told from values the program sets.
#include "kit_test.h"

#include <QKeyEvent>

#include <string>
#include <vector>

namespace {

using InputTest = KitTest;

// Each control's handler logs whether it ran as the user's input and on which control.
struct Log {
  std::vector<std::string> lines;
  static std::string controlName() {
    const QObject* c = fk::userInputControl();
    if (const auto* b = dynamic_cast<const fk::ToolbarButton*>(c)) return b->key().toStdString();
    if (const auto* m = dynamic_cast<const fk::MenuItem*>(c)) return m->name().toStdString();
    return c->objectName().toStdString();
  }
  std::function<void()> of(const char* name) {
    return [this, name] {
      lines.push_back(std::string(name) + (fk::userInput() ? " user " + controlName() : " code"));
    };
  }
};

TEST_F(InputTest, TheUsersWorkIsInputAndValuesSetFromCodeAreNot) {
  fk::Form f("F");
  Log log;
  fk::Fader fader(&f, "sldGain", Qt::Horizontal);
  fader.setRange(0, 10);
  fader.onChange = log.of("fader");
  fk::ComboBox list(&f, "cbMode");
  for (const char* s : {"A", "B", "C"}) list.addItem(s);
  list.onClick = log.of("list");
  fk::ListBox box(&f, "lstPgm");
  for (const char* s : {"1", "2"}) box.addItem(s);
  box.onClick = log.of("box");
  fk::CheckBox check(&f, "chkFb", "FB");
  check.onClick = log.of("check");
  fk::OptionButton option(&f, "optVC", "VC");
  option.onClick = log.of("option");
  fk::UpDown ud(&f, "udAll");
  ud.onChange = log.of("updown");
  fk::CommandButton button(&f, "cmdCopy", "Copy");
  button.onClick = log.of("button");
  fk::Canvas picture(&f, "picMode");
  picture.onClick = log.of("picture");
  f.show();

  fader.setValue(3);
  list.setListIndex(1);
  box.setListIndex(1);
  check.setValue(1);
  option.setValue(true);
  ud.setValue(2);
  button.click();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fader code", "list code", "box code", "check code", "option code",
                                                 "updown code", "button code"}));
  log.lines.clear();

  fk::stepAsUser(&fader, 1);
  fk::dragAsUser(&fader, 7);
  fk::chooseAsUser(&list, 2);
  fk::chooseAsUser(&box, 0);
  fk::clickAsUser(&check);
  option.setValueSilently(false);
  fk::clickAsUser(&option);
  ud.up();
  fk::clickAsUser(&button);
  fk::clickAsUser(&picture);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&fader, &key);
  EXPECT_EQ(fader.value(), 8);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"fader user sldGain", "fader user sldGain", "list user cbMode", "box user lstPgm",
                                      "check user chkFb", "option user optVC", "updown user udAll",
                                      "button user cmdCopy", "picture user picMode", "fader user sldGain"}));
  EXPECT_FALSE(fk::userInput());
}

TEST_F(InputTest, KeysAndMenusAreTheUsersAndTheirInputEndsWhereAModalFormOpens) {
  fk::Form f("F");
  Log log;
  fk::Toolbar bar(&f, "Toolbar1");
  bar.addButton("read", "Read");
  fk::MenuItem* top = f.addMenu("mnuFileTop", "File");
  fk::MenuItem* item = top->add("mnuFile", "Open", 0);
  item->onClick = log.of("menu");
  std::vector<std::string> after;
  bar.onButtonClick = [&](fk::ToolbarButton* b) {
    log.of("key")();
    // Asked twice within one input: runs once, after the handler, outside the input.
    fk::afterUserInput(&f, [&] { after.push_back(fk::userInput() ? "inside" : "after " + b->key().toStdString()); });
    fk::afterUserInput(&f, [&] { after.push_back("again"); });
    EXPECT_TRUE(after.empty());
  };
  f.show();
  EXPECT_TRUE(bar.click("read"));
  EXPECT_TRUE(item->click());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"key user read", "menu user mnuFile"}));
  EXPECT_EQ(after, (std::vector<std::string>{"after read"}));

  // A modal form opened by the user's click: the click's claim ends there; the form's own
  // controls worked by the user are inputs of their own; code on them is not.
  log.lines.clear();
  fk::CommandButton open(&f, "cmdConfig", "Config");
  open.onClick = [&] {
    log.of("before")();
    fk::Form dialog("Dlg");
    fk::CheckBox inDialog(&dialog, "chkAuto", "Auto");
    inDialog.onClick = log.of("dialog check");
    fk::driveNextModal([&](fk::Form& d) {
      log.of("driver")();
      inDialog.setValue(1);
      fk::clickAsUser(&inDialog);
      d.unload();
    });
    dialog.showModal(&f);
    log.of("closed")();
  };
  fk::clickAsUser(&open);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"before user cmdConfig", "driver code", "dialog check code",
                                                 "dialog check user chkAuto", "closed code"}));
  // Outside any input an action asked for runs at once.
  int ran = 0;
  fk::afterUserInput(&f, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

}  // namespace
