// frm_Veltra6_MDA over a test host standing in for the Veltra4 screen and driver: 32-bit model
// id, pass code and elements, the driver's answer 49 for a wrong pass code.
#include <gtest/gtest.h>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/mda/frm_veltra6_mda.h"

#include <functional>
#include <memory>

using faderon::Records;
using faderon::State;
using namespace screenkit::mda;
using veltra4::Veltra4_MDA;

namespace {

// What the Veltra4 screen and driver hold: the aid's area, the driver's pass code, and how
// often each step ran.
struct Veltra4Side {
  Veltra4_MDA aid{};
  int32_t passCode = 0;
  int reads = 0, sent = 0, written = 0, locked = 0;
};

class TestVeltra4Host : public MdaHost {
 public:
  explicit TestVeltra4Host(Veltra4Side& side) : side_(side) {}
  bool wide() const override { return true; }
  int32_t passCodeMin() const override { return 0; }
  int32_t passCodeMax() const override { return 65535; }
  MdaFields fields() const override {
    return MdaFieldsOf(rec());
  }
  void store(const MdaFields& f) override {
    StoreMdaFields(rec(), f);
  }
  int16_t read(int32_t passCode) override {
    ++side_.reads;
    const int16_t code = passCode == side_.passCode ? 0 : 49;
    if (code == 0) rec() = side_.aid;
    State().LastResult = code;
    return code;
  }
  void write() override {
    ++side_.written;
    side_.aid = rec();
  }
  void lock() override { ++side_.locked; }
  int16_t setMda() override {
    ++side_.sent;
    return rec().PassCode == side_.passCode ? 0 : 49;
  }
  int16_t setPassCode(int32_t current, int32_t next) override {
    if (current != side_.passCode) return 49;
    if (next < 0 || next > 65535) return 3;
    side_.passCode = next;
    return 0;
  }

 private:
  static Veltra4_MDA& rec() { return Records().Veltra4MDA[0]; }
  Veltra4Side& side_;
};

class MdaEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    State() = faderon::ProcessState{};
    Records() = faderon::RecordSets{};
    State().ScreenPlatformCode[0] = 13;
    RegisterMdaHost(13, [this] { return std::make_unique<TestVeltra4Host>(side_); });
    side_.aid.AlgVer_Major = 2;
    side_.aid.AlgVer_Minor = 7;
    side_.aid.ManufacturerID = 12;
    side_.aid.ModelID = 100000;
    side_.aid.MANF_reserve[0] = 0x12345678;
    side_.aid.MANF_reserve[1] = -1;
    side_.aid.MANF_reserve[93] = 65535;
  }
  void TearDown() override { RegisterMdaHost(13, nullptr); }

  void edit(const std::function<void(frm_Veltra6_MDA&)>& work) {
    bool driven = false;
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      work(dynamic_cast<frm_Veltra6_MDA&>(form));
    });
    ShowMdaEditor(nullptr);
    ASSERT_TRUE(driven);
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }

  Veltra4Side side_;
};

TEST_F(MdaEditorTest, Veltra4ElementsAreThirtyTwoBitAndANegativeOneIsRefusedUntilCorrected) {
  fk::ScopedScript script;
  edit([&](frm_Veltra6_MDA& f) {
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_EQ(side_.reads, 1);  // read with the default pass code when opening
    EXPECT_EQ(f.PassCodeTB->text(), "0");
    EXPECT_EQ(f.ModelIDTB->text(), "100000");
    EXPECT_EQ(f.AlgVer_TB->text(), "2.7");
    EXPECT_EQ(f.MDA[0]->text(), "12345678");
    EXPECT_EQ(f.MDA[1]->text(), "FFFFFFFF");
    EXPECT_EQ(f.MDA[93]->text(), "FFFF");

    // The header boxes show their longest values whole, beside their labels.
    for (const char* model : {"16388", "-32768", "100000"}) {
      f.ModelIDTB->setText(QString::fromLatin1(model));
      for (const QString& fault : fk::layoutFaults(&f))
        EXPECT_FALSE(fault.contains("IDTB") || fault.contains("IDLabel") || fault.contains("LayoutVersion") ||
                     fault.contains("PassCode"))
            << fault.toStdString();
    }
    f.ModelIDTB->setText("100000");

    // The negative element fails the check: nothing stored or sent, the base kept.
    const Veltra4_MDA before = Records().Veltra4MDA[0];
    f.LayoutVersionTB->setText("3");
    f.cmdLoadMDA->click();
    EXPECT_EQ(script->messages(),
              QStringList{"MDA boxes must be within the range of 0 to 0xFFFF. Correct and try again."});
    EXPECT_EQ(side_.sent, 0);
    EXPECT_EQ(0, std::memcmp(&before, &Records().Veltra4MDA[0], sizeof before));
    fk::clickAsUser(f.ckUseHex);
    EXPECT_TRUE(f.HexMode);
    EXPECT_EQ(f.ckUseHex->value(), 1);
    EXPECT_EQ(f.MDA[1]->text(), "FFFFFFFF");

    // Corrected, the record takes the 32-bit model id and the elements as they are.
    f.MDA[0]->setText("5678");
    f.MDA[1]->setText("ffff");
    script->clear();
    f.cmdLoadMDA->click();
    EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
    EXPECT_EQ(side_.sent, 1);
    EXPECT_EQ(side_.written, 1);
    EXPECT_EQ(side_.aid.ModelID, 100000);
    EXPECT_EQ(side_.aid.LayoutVersion, 3);
    EXPECT_EQ(side_.aid.MANF_reserve[0], 0x5678);
    EXPECT_EQ(side_.aid.MANF_reserve[1], 0xFFFF);

    // Decimal mode shows the elements signed; -1 is refused there too.
    fk::clickAsUser(f.ckUseHex);
    EXPECT_FALSE(f.HexMode);
    EXPECT_EQ(f.ckUseHex->caption(), UseHexCaption(false));
    EXPECT_EQ(f.MDA[1]->text(), "65535");
    f.MDA[2]->setText("-1");
    f.cmdLoadMDA->click();
    EXPECT_EQ(script->messages().last(),
              "MDA boxes must be within the range of 0 to 65,535. Correct and try again.");
    EXPECT_EQ(side_.sent, 1);

    // "Lock MDA" stores every section through the screen, the boxes not stored first.
    f.cmdLockMDA->click();
    EXPECT_EQ(side_.locked, 1);
    EXPECT_EQ(Records().Veltra4MDA[0].MANF_reserve[2], 0);
    f.CmdExit->click();
  });
}

TEST_F(MdaEditorTest, Veltra4ReadRefusedWithFortyNineKeepsTheBoxes) {
  side_.passCode = 77;
  Records().Veltra4MDA[0].ModelID = 5;
  fk::ScopedScript script;
  edit([&](frm_Veltra6_MDA& f) {
    // At once when opening: the wrong-pass-code box, the record as it was before.
    ASSERT_EQ(script->messages(),
              QStringList{"Error #49\r\rWrong MDA passcode! Displayed values not valid."});
    EXPECT_EQ(script->records()[0].message.title, "Error");
    EXPECT_EQ(f.ModelIDTB->text(), "5");
    f.MDA[4]->setText("ABC");
    f.cmdReadMDA->click();
    EXPECT_EQ(script->messages().size(), 2);
    EXPECT_EQ(f.MDA[4]->text(), "ABC");  // the boxes kept

    // With the right pass code the read shows the aid's area.
    f.PassCodeTB->setText("77");
    f.cmdReadMDA->click();
    EXPECT_EQ(script->messages().size(), 2);
    EXPECT_EQ(f.MDA[4]->text(), "0");
    EXPECT_EQ(f.ModelIDTB->text(), "100000");
    f.CmdExit->click();
  });
}

TEST_F(MdaEditorTest, Veltra4PassCodeChangeTakesZeroTo65535) {
  fk::ScopedScript script;
  edit([&](frm_Veltra6_MDA& f) {
    struct Case {
      const char* current;
      const char* next;
      const char* message;  // null: none
      int32_t passAfter;
    } cases[] = {
        {"0", "70000", "The passcode must be a decimal number from 0 to 65,535. Correct and try again.", 0},
        {"9", "5", "Error #49: Wrong passcode.\r", 0},
        {"12x", nullptr, "The passcode must be a decimal number from 0 to 65,535. Correct and try again.", 0},
        {"", nullptr, nullptr, 0},
        {"0", "65535", nullptr, 65535},
    };
    for (const Case& c : cases) {
      script->clear();
      script->answerInput(QString::fromLatin1(c.current));
      if (c.next) script->answerInput(QString::fromLatin1(c.next));
      f.cmdChangePassCode_Click();
      const QStringList shown = script->messages();
      if (c.next && !c.message) { ASSERT_EQ(shown.size(), 1) << c.current; }  // "Are you sure?"
      if (c.message) {
        ASSERT_FALSE(shown.isEmpty()) << c.current;
        EXPECT_EQ(shown.last(), QString::fromLatin1(c.message));
      } else if (!c.next) {
        EXPECT_TRUE(shown.isEmpty());
      }
      EXPECT_EQ(side_.passCode, c.passAfter) << c.current;
    }
    EXPECT_EQ(script->records()[0].input.prompt, "Current passcode (decimal number from 0 to 65,535)?");
    EXPECT_EQ(f.PassCodeTB->text(), "65535");
    f.CmdExit->click();
  });
}

}  // namespace
