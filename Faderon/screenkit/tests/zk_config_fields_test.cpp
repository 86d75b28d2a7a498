// The ZK configuration dialogs' word boxes: what an untouched or an edited box gives back, what
// is refused, and the input rules of the ID and hexadecimal boxes.
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/zk_config_fields.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

namespace {

using namespace screenkit;

TEST(ZkWordBoxTest, UntouchedWordsComeBackWholeAndEditedTextConverts) {
  fk::ensureApplication();
  QWidget parent;
  auto* box = new fk::TextBox(&parent, "box");
  struct Case {
    ZkWordForm form;
    int32_t word;
    const char* shown;
    const char* typed;  // null: left as shown
    std::optional<int32_t> stored;
  } cases[] = {
      {ZkWordForm::Hex4, 0x12345, "2345", nullptr, 0x12345},
      {ZkWordForm::Hex4, 0x12345, "2345", "2345 ", std::nullopt},
      {ZkWordForm::Hex4, 0, "0000", "8000", -32768},
      {ZkWordForm::Hex4, 0, "0000", "ffff", -1},
      {ZkWordForm::Hex4, 0, "0000", "1G2", std::nullopt},
      {ZkWordForm::Hex2, 300, "??", nullptr, 300},
      {ZkWordForm::Hex2, 300, "??", "1F", 0x1F},
      {ZkWordForm::Hex2, 5, "05", "123", std::nullopt},
      {ZkWordForm::ManufacturerId, 1000, "1000", nullptr, 1000},
      {ZkWordForm::ManufacturerId, 1000, "1000", "256", std::nullopt},
      {ZkWordForm::ManufacturerId, 0, "0", "255", 255},
      {ZkWordForm::ManufacturerId, 0, "0", "-1", std::nullopt},
      {ZkWordForm::Decimal16, 7, "7", "-32768", -32768},
      {ZkWordForm::Decimal16, 7, "7", "32768", std::nullopt},
      {ZkWordForm::Decimal16, 7, "7", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case builds a new ZkWordBox over the same text box, and show replaces the text the
    // previous case left.
    ZkWordBox word(box, c.form, "W");
    word.show(c.word);
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.word;
    if (c.typed) box->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(word.word(), c.stored) << c.shown << " -> " << (c.typed ? c.typed : "(untouched)");
  }
}

// accepted() reports only the first failing box per call: with both bad, the empty KVO box is
// named first; once it holds "12", the next call names Aux1. The ScopedScript collects these
// messages for script->messages().
TEST(ZkWordBoxTest, ChecksNameTheFirstFailingBox) {
  fk::ensureApplication();
  QWidget parent;
  ZkConfigBoxes boxes;
  boxes.id = ZkWordBox(new fk::TextBox(&parent, "id"), ZkWordForm::ManufacturerId, "Manufacturer ID");
  boxes.reserve.emplace_back(new fk::TextBox(&parent, "r1"), ZkWordForm::Hex4, "Manufacturer Reserve Word 1");
  boxes.kvo.emplace_back(new fk::TextBox(&parent, "k1"), ZkWordForm::Hex4, "KVO Reserve Word 1");
  boxes.others.emplace_back(new fk::TextBox(&parent, "a"), ZkWordForm::Decimal16, "Aux1");
  boxes.id.show(3);
  boxes.reserve[0].show(1);
  boxes.kvo[0].show(2);
  boxes.others[0].show(0);
  fk::ScopedScript script;
  // With every box as shown, the set is accepted and the ID word reads back as 3.
  EXPECT_TRUE(boxes.accepted());
  EXPECT_EQ(boxes.manufacturer(), 3);
  boxes.others[0].box()->setText("z");
  boxes.kvo[0].box()->setText("");
  EXPECT_FALSE(boxes.accepted());
  boxes.kvo[0].box()->setText("12");
  EXPECT_FALSE(boxes.accepted());
  EXPECT_EQ(script->messages(), (QStringList{"The KVO Reserve boxes can't be empty.",
                                             "The Aux1 box must hold a number from -32768 to 32767."}));
}

// With untilItPasses false one character is dropped from the end, as in "1234" to "123"; with
// true, characters are dropped until the text passes, as in "12a4x" to "12". The hex rows show the
// check looks only at the length and the last character: "1G2Z" loses Z and stops at "1G2", while
// "12GZ" also loses G.
TEST(ZkInputRulesTest, IdAndHexBoxes) {
  fk::ensureApplication();
  QWidget parent;
  auto* box = new fk::TextBox(&parent, "box");
  struct Id {
    const char* typed;
    bool untilItPasses;
    const char* left;
  } ids[] = {{"1234", false, "123"}, {"ab", false, "a"}, {"ab", true, ""}, {"12a4x", true, "12"}, {"", true, ""}};
  for (const Id& i : ids) {
    box->setTextSilently(QString::fromLatin1(i.typed));
    TrimManufacturerId(box, i.untilItPasses);
    EXPECT_EQ(box->text(), QString::fromLatin1(i.left)) << i.typed;
  }
  struct Hex {
    const char* typed;
    int digits;
    bool untilItPasses;
    const char* left;
  } hex[] = {{"12345", 4, true, "1234"}, {"12GZ", 4, true, "12"}, {"12GZ", 4, false, "12G"},
             {"1G2Z", 4, true, "1G2"},   {"123", 2, true, "12"},  {"AbCd", 4, true, "AbCd"}};
  for (const Hex& h : hex) {
    box->setTextSilently(QString::fromLatin1(h.typed));
    TrimHexWord(box, h.digits, h.untilItPasses);
    EXPECT_EQ(box->text(), QString::fromLatin1(h.left)) << h.typed;
  }
}

}  // namespace
