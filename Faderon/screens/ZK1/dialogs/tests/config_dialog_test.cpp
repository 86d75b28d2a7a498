// FrmConfigScreen driven as the user works it over the ZK1 screen, in simulation and against
// the ZKdriver library over the HI-PRO stand-in with an id_zk1 aid per side.
#include "../../tests/zk1_fixture.h"

#include "faderon/error_text.h"
#include "vbus/vbus.h"
#include "formkit/toolbar.h"
#include "screenkit/texts.h"
#include "zk1_dialogs/frm_config_screen.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"

#include <QDir>

#include <functional>

using namespace zk1screen;
using zk1dialogs::FrmConfigScreen;
using faderon::Records;
using faderon::State;

namespace {

// Each test opens the screen from the fixture, works the configuration dialog through configure(),
// and checks the record, State and, with the driver, the left aid.
class Zk1ConfigTest : public testsupport::Zk1Fixture {
 protected:
  zk::ZK_Config& record() { return Records().ZK1Config[0]; }
  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(FrmConfigScreen&)>& work) {
    // driven proves the modal hook ran; no modal form may stay open once the key's handler has
    // returned.
    bool driven = false;
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      work(dynamic_cast<FrmConfigScreen&>(form));
    });
    press("config_id");
    ASSERT_TRUE(driven);
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }
  // What the left aid holds.
  static zk::ZK_Config AidConfig() {
    // Selects channel 0, reads the aid and copies its configuration out; each call must answer 0.
    const auto& d = screenkit::zkDriver();
    zk::ZK_Config c{};
    EXPECT_EQ(d.ZK_set_RL_channel(0), 0);
    EXPECT_EQ(d.ZK_read(-1), 0);
    EXPECT_EQ(d.ZK_get_config(1, &c), 0);
    return c;
  }
  // Returns the keys of those of the first four program buttons that are visible within the
  // screen.
  QStringList visiblePrograms() const {
    QStringList shown;
    for (int16_t p = 0; p < 4; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
};

// Static stays enabled and chosen only when two programs (stored as 1) come with Static stored;
// any other pair opens as momentary with Static disabled, and leaving by the close box keeps that.
TEST_F(Zk1ConfigTest, ProgramCountDecidesTheSwitchModeFromTheOpeningOn) {
  startSimulation();
  open();
  struct Case {
    int16_t programs;
    int16_t mode;
    int16_t modeAfterOpening;
    bool staticEnabled;
  } cases[] = {{0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 1, true}, {2, 1, 0, false}, {3, 1, 0, false}};
  for (const Case& k : cases) {
    record().number_of_programs = k.programs;
    record().program_switch_mode = k.mode;
    // Left by the close box: the momentary switching set at the opening stays.
    configure([&](FrmConfigScreen& f) {
      // The count options are keyed by program count, so a stored 0 checks option 1.
      EXPECT_TRUE(f.OptionNumberProgram[k.programs + 1]->value()) << k.programs;
      EXPECT_EQ(f.OptionSwitchMode[1]->isEnabled(), k.staticEnabled) << k.programs << "/" << k.mode;
      EXPECT_EQ(f.OptionSwitchMode[1]->value(), k.modeAfterOpening == 1);
      if (k.programs == 1) {
        // Choosing "2 Programs" again offers "Static"; any other count takes it away.
        f.OptionNumberProgram[2]->click();
        EXPECT_TRUE(f.OptionSwitchMode[1]->isEnabled());
        // Option 3 after option 2 takes Static away and falls back to momentary.
        f.OptionNumberProgram[3]->click();
        EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
        EXPECT_TRUE(f.OptionSwitchMode[0]->value());
      }
      // Leaves by the close box instead of CmdCloseWindow; the record still carries the mode set
      // at the opening.
      f.unload(fk::UnloadMode::ControlMenu);
    });
    EXPECT_EQ(record().program_switch_mode, k.modeAfterOpening) << k.programs << "/" << k.mode;
    EXPECT_EQ(record().number_of_programs, k.programs);
  }
}

TEST_F(Zk1ConfigTest, BoxRulesTrimWhatTheUserTypes) {
  startSimulation();
  open();
  State().SpecialMode = false;
  configure([&](FrmConfigScreen& f) {
    fk::TextBox* word = f.TxtManfReserve[2];
    struct Hex {
      const char* typed;
      const char* left;
    } hex[] = {{"12345", "1234"}, {"12GZ", "12"}, {"1G2Z", "1G2"}, {"ab ", "ab"}, {"fF0", "fF0"}};
    // The reserve box trims the text as it is set: "12345" keeps four characters, "12GZ" keeps
    // "12" and "1G2Z" keeps "1G2", which the close refuses later.
    for (const Hex& h : hex) {
      word->setText(QString::fromLatin1(h.typed));
      EXPECT_EQ(word->text(), QString::fromLatin1(h.left)) << h.typed;
    }
    // The ID box loses one character when the focus leaves it.
    struct Id {
      const char* typed;
      const char* left;
    } ids[] = {{"1234", "123"}, {"12a", "12"}, {"ab", "a"}, {"", ""}, {"255", "255"}};
    // The ID box trims only when the focus leaves: "1234" keeps "123", "12a" keeps "12", and "255"
    // stays whole.
    for (const Id& i : ids) {
      f.TxtManfID->setText(QString::fromLatin1(i.typed));
      f.TxtManfID->onLostFocus();
      EXPECT_EQ(f.TxtManfID->text(), QString::fromLatin1(i.left)) << i.typed;
    }
    // The special-mode code, exactly.
    struct Code {
      const char* typed;
      bool special;
    } codes[] = {{"JQ", true}, {"jq", false}, {"JQ ", false}, {"J", false}, {"JQ", true}, {"", false}};
    // SpecialMode follows each edit both ways: only the exact "JQ" sets it, and a later
    // non-matching edit clears it again.
    for (const Code& c : codes) {
      f.TxtSpecialMode->setText(QString::fromLatin1(c.typed));
      EXPECT_EQ(State().SpecialMode, c.special) << c.typed;
    }
    // Set last, so leaving by the close box keeps the mode on.
    f.TxtSpecialMode->setText("JQ");
    f.unload(fk::UnloadMode::ControlMenu);
  });
  // Left by the close box, the typed code lasts.
  EXPECT_TRUE(State().SpecialMode);
  // Reopened, the box still shows the code; CmdCloseWindow then settles the mode from the
  // manufacturer ID.
  configure([&](FrmConfigScreen& f) {
    EXPECT_EQ(f.TxtSpecialMode->text(), "JQ");
    f.CmdCloseWindow->click();
  });
  // The close decides by the manufacturer ID alone.
  EXPECT_FALSE(State().SpecialMode);
}

// With the left aid on the driver, words the user leaves alone are written back as read, even
// beyond what a box can show, while edited hex words convert to signed 16-bit values.
TEST_F(Zk1ConfigTest, UntouchedWordsComeBackWholeAndEditedOnesConvert) {
  startHipro();
  open();
  auto& c = record();
  c.MANF_ID = 1000;  // beyond the box's range, from the aid
  c.MANF_reserve_1 = 0x12345;
  c.MANF_reserve_2 = 0x7FFF;
  c.KVO_reserve_1 = 0x54321;
  c.KVO_reserve_2 = -1;
  c.aux1 = 7;
  c.number_of_programs = 1;
  fk::ScopedScript script;
  configure([&](FrmConfigScreen& f) {
    // The boxes show the low four hex digits: 0x12345 shows "2345" and -1 shows "FFFF".
    EXPECT_EQ(f.TxtManfReserve[1]->text(), "2345");
    EXPECT_EQ(f.TxtKVOReserve[1]->text(), "4321");
    EXPECT_EQ(f.TxtKVOReserve[2]->text(), "FFFF");
    EXPECT_EQ(f.TxtManfID->text(), "1000");
    // "8000" becomes -32768 and "ffff" becomes -1, read as signed 16-bit words; "7" becomes 7.
    f.TxtManfReserve[2]->setText("8000");
    f.TxtManfReserve[3]->setText("ffff");
    f.TxtKVOReserve[2]->setText("7");
    f.TxtAux1->setText("-5");
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Checked both in the screen's record and in what the left aid returns after the close.
  for (const zk::ZK_Config& r : {record(), AidConfig()}) {
    EXPECT_EQ(r.MANF_ID, 1000);
    EXPECT_EQ(r.MANF_reserve_1, 0x12345);
    // -32768 is stored sign-extended, so the 32-bit field reads 0xFFFF8000.
    EXPECT_EQ(static_cast<uint32_t>(r.MANF_reserve_2), 0xFFFF8000u);
    EXPECT_EQ(r.MANF_reserve_3, -1);
    EXPECT_EQ(r.MANF_reserve_4, 0);
    EXPECT_EQ(r.KVO_reserve_1, 0x54321);
    EXPECT_EQ(r.KVO_reserve_2, 7);
    EXPECT_EQ(r.aux1, -5);
  }
  // The selected manufacturer follows the unchanged ID.
  EXPECT_EQ(State().SelectedManufacturer[0], 1000);
}

// For each bad box, CmdCloseWindow must refuse with exactly one message, keep the dialog open with
// the text in place, and leave the program count and the manufacturer as they were.
TEST_F(Zk1ConfigTest, EmptyOrUndefinedBoxesAreRefusedBeforeAnythingIsWritten) {
  startSimulation();
  open();
  State().SelectedManufacturer[0] = 5;
  record().MANF_ID = 5;
  const zk::ZK_Config before = record();
  struct Case {
    const char* box;
    int index;
    const char* text;
    const char* message;
  } cases[] = {
      {"id", 0, "", "The Manufacturer ID box can't be empty."},
      {"reserve", 3, "", "The Manufacturer Reserve boxes can't be empty."},
      {"kvo", 2, "", "The KVO Reserve boxes can't be empty."},
      {"id", 0, "300", "The Manufacturer ID box must hold a number from 0 to 255."},
      {"reserve", 2, "1G2", "The Manufacturer Reserve Word 2 box must hold one to four hexadecimal digits."},
      {"kvo", 1, "12345", "The KVO Reserve Word 1 box must hold one to four hexadecimal digits."},
      {"aux", 0, "40000", "The Aux1 box must hold a number from -32768 to 32767."},
      {"aux", 0, "x1", "The Aux1 box must hold a number from -32768 to 32767."},
  };
  for (const Case& k : cases) {
    fk::ScopedScript script;
    configure([&](FrmConfigScreen& f) {
      // Option 2 changes the program count, so any write that got through would show.
      f.OptionNumberProgram[2]->click();
      const QString box = QString::fromLatin1(k.box);
      fk::TextBox* t = box == "id"        ? f.TxtManfID
                       : box == "reserve" ? f.TxtManfReserve[k.index]
                       : box == "kvo"     ? f.TxtKVOReserve[k.index]
                                          : f.TxtAux1;
      // Set silently, so the typing rules don't trim the text before the close sees it.
      t->setTextSilently(QString::fromLatin1(k.text));
      f.CmdCloseWindow->click();
      EXPECT_TRUE(f.isVisible()) << k.text;  // stays open with its contents
      EXPECT_EQ(t->text(), QString::fromLatin1(k.text));
      f.unload(fk::UnloadMode::ControlMenu);
    });
    EXPECT_EQ(script->messages(), QStringList{QString::fromLatin1(k.message)}) << k.box << "/" << k.text;
    EXPECT_EQ(record().number_of_programs, before.number_of_programs);
    EXPECT_EQ(State().SelectedManufacturer[0], 5);
  }
}

// ZK_set_config answering 3 once makes the close report one Config Error box, skip ZK_load and
// leave the record and the manufacturer unchanged.
TEST_F(Zk1ConfigTest, ARefusedConfigurationIsReportedAndNothingChangesOrLoads) {
  startHipro();
  open();
  State().SelectedManufacturer[0] = 5;
  record().MANF_ID = 5;
  const int16_t programs = record().number_of_programs;
  fk::ScopedScript script;
  driver().clearLog();
  driver().answerOnce("ZK_set_config", 3);
  configure([&](FrmConfigScreen& f) {
    f.TxtManfID->setText("9");
    // Picks a count different from the stored one: option 1 when four programs are stored (3),
    // option 4 otherwise.
    f.OptionNumberProgram[programs == 3 ? 1 : 4]->click();
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isVisible());
    f.unload(fk::UnloadMode::ControlMenu);
  });
  ASSERT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].message.text, "Error #3 " + QString::fromStdString(faderon::ErrorText(3)));
  EXPECT_EQ(script->records()[0].message.title, "Config Error");
  EXPECT_EQ(driver().count("ZK_load"), 0);
  EXPECT_EQ(record().MANF_ID, 5);
  EXPECT_EQ(record().number_of_programs, programs);
  EXPECT_EQ(State().SelectedManufacturer[0], 5);
}

// A ZK_load answer of 20 gives one error box, changes status 1 from read-OK to not-loaded and
// clears LeftRead.
TEST_F(Zk1ConfigTest, AFailedLoadIsReportedOnceWhateverItsCode) {
  startHipro();
  open();
  // The driver's refusal of the load, a code of 16 or more.
  fk::ScopedScript script;
  driver().answerOnce("ZK_load", 20);
  ASSERT_EQ(screen_->status(1), screenkit::text::kReadOk);
  configure([&](FrmConfigScreen& f) { f.CmdCloseWindow->click(); });
  ASSERT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].message.text, "Error #20 " + QString::fromStdString(faderon::ErrorText(20)));
  EXPECT_EQ(script->records()[0].message.title, "Config Error");
  // The aid does not hold what the screen shows.
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
  EXPECT_FALSE(faderon::State().LeftRead) << "the failed load leaves the side unread";

  // Another manufacturer's aid: the device layer's box alone; the dialog closes all the same.
  faderon::State().LeftRead = true;
  script->clear();
  vbus_detach(0);
  // With side 0 reattached, the only message is the device layer's, and ZK_load is never called.
  attachZk1(0, 0x22);
  driver().clearLog();
  configure([&](FrmConfigScreen& f) { f.CmdCloseWindow->click(); });
  EXPECT_EQ(script->messages(),
            QStringList{"Connected hearing aid has changed since last detect.  Redetect the aid before loading"});
  EXPECT_EQ(driver().count("ZK_load"), 0);
}

// Going from four programs to two while program 4 is current makes program 1 current on the screen
// and on the aid, with only two buttons shown.
TEST_F(Zk1ConfigTest, FewerProgramsMakeProgramOneCurrentOnAidAndScreen) {
  startHipro();
  open();
  record().number_of_programs = 3;
  // Redisplayed so that the fourth program button appears before it is pressed.
  screen_->display_values();
  press("prog4");
  ASSERT_EQ(State().CurrentProgram, 3);
  fk::ScopedScript script;
  driver().clearLog();
  configure([&](FrmConfigScreen& f) {
    f.OptionNumberProgram[2]->click();
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2"}));
  EXPECT_TRUE(screen_->programButton(0)->value());
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  // Loaded first, then program 1 made active on the aid.
  const std::vector<std::string> entries = driver().entries();
  // The load must come before program 0 is made active, judged by position in the driver's log.
  const auto load = std::find(entries.begin(), entries.end(), "ZK_load");
  const auto active = std::find(entries.begin(), entries.end(), "ZK_set_active_program");
  ASSERT_NE(load, entries.end());
  ASSERT_NE(active, entries.end());
  EXPECT_LT(load, active);
  EXPECT_EQ(driver().args("ZK_set_active_program").front(), 0);
  EXPECT_EQ(AidConfig().number_of_programs, 1);
}

// For circuit types 0 and 2, going from one to four programs with HCR mapped to trimmer 2: type 0
// releases it and type 2 keeps it, while trim_pos_2 stays 3 either way.
TEST_F(Zk1ConfigTest, MoreProgramsFreeTrimmerTwoOnCircuitTypes0And1Only) {
  startSimulation();
  for (int16_t circuit : {0, 2}) {
    State().CircuitType = {circuit, circuit};
    open();
    auto& c = record();
    c.number_of_programs = 0;
    c.HCR_MAP = 2;
    c.trim_pos_2 = 3;
    screen_->display_values();
    ASSERT_FALSE(screen_->SldrHCR->isEnabled());
    configure([&](FrmConfigScreen& f) {
      f.OptionNumberProgram[3]->click();
      f.unload(fk::UnloadMode::ControlMenu);  // the change stays all the same
    });
    const bool freed = circuit < 2;
    EXPECT_EQ(c.HCR_MAP, freed ? 0 : 2) << circuit;
    EXPECT_EQ(screen_->SldrHCR->isEnabled(), freed);
    EXPECT_EQ(screen_->trimmer[2]->isVisibleTo(screen_), !freed);
    EXPECT_EQ(screen_->trimmerMapping()->model().unassigned(2), freed);
    EXPECT_EQ(c.trim_pos_2, 3);
    // The screen is unloaded on each pass, so the next open builds it with the new circuit type.
    screen_->unload();
    fk::processEvents();
    screen_ = nullptr;
  }
}

// Writes the dialog as a PNG to the screenshots folder beside FADERON_BIN_DIR and fails if any
// control is clipped.
TEST_F(Zk1ConfigTest, Screenshot) {
  startSimulation();
  open();
  record().MANF_reserve_1 = 0x1234;
  configure([&](FrmConfigScreen& f) {
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(&f, dir + "/zk1_config_screen.png"));
    EXPECT_TRUE(fk::clippedControls(&f).isEmpty()) << fk::clippedControls(&f).join("|").toStdString();
    f.unload(fk::UnloadMode::ControlMenu);
  });
}

}  // namespace
