// The Brisko screen's microphone and receiver lists with the real driver: the ten fixed tables
// of each kind (all ten or none), the remembered names BriskoMic and BriskoRec, and what each
// choice hands to the driver.
#include "brisko_fixture.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <QFile>

#include <vector>

using namespace briskoscreen;
using faderon::State;

namespace {

// The real driver with the tables it is handed recorded.
struct RecordingDriver {
  static inline std::vector<float> mic, rec;
  static inline int mics = 0, recs = 0;
  static inline int16_t (*realMic)(const brisko::Brisko_Response*) = nullptr;
  static inline int16_t (*realRec)(const brisko::Brisko_Response*) = nullptr;
  static int16_t setMic(const brisko::Brisko_Response* r) {
    ++mics;
    mic.assign(std::begin(r->element), std::end(r->element));
    return realMic(r);
  }
  static int16_t setRec(const brisko::Brisko_Response* r) {
    ++recs;
    rec.assign(std::begin(r->element), std::end(r->element));
    return realRec(r);
  }
  static void install() {
    using faderon::device::DriverId;
    faderon::device::EnsureDriversBound();
    realMic = reinterpret_cast<decltype(realMic)>(faderon::device::detail::FindEntry(DriverId::Brisko, "Brisko_Set_mic_response"));
    realRec = reinterpret_cast<decltype(realRec)>(faderon::device::detail::FindEntry(DriverId::Brisko, "Brisko_Set_rec_response"));
    testsupport::substituteEntries({{"Brisko_Set_mic_response", reinterpret_cast<void*>(&setMic)},
                                    {"Brisko_Set_rec_response", reinterpret_cast<void*>(&setRec)}});
    mic.clear();
    rec.clear();
    mics = recs = 0;
  }
};

class BriskoTransducersTest : public testsupport::BriskoFixture {
 protected:
  // A table file of a title and `count` numbers (value i: base + i).
  void writeNumbers(const QString& file, const QString& title, int count, float base) {
    QFile f(program_ + "/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString text = "\"" + title + "\"\r\n";
    for (int i = 0; i < count; ++i) text += QString::number(base + static_cast<float>(i)) + (i % 5 == 4 ? "\r\n" : ",");
    f.write(text.toLatin1());
  }
};

TEST_F(BriskoTransducersTest, SixtySixNumbersServeSixtyFourEmptyTheList) {
  writeNumbers("mic1.txt", "Long mic", 66, 1.0f);
  writeNumbers("receiver2.txt", "Short receiver", 64, 1.0f);
  startSimulation();
  RecordingDriver::install();
  fk::ScopedScript script;
  open();
  // The refused file is named.
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  EXPECT_TRUE(script->messages()[0].contains("receiver2.txt")) << script->messages()[0].toStdString();
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboMic->text(), "Long mic");
  ASSERT_EQ(RecordingDriver::mic.size(), 65u);
  EXPECT_EQ(RecordingDriver::mic[64], 65.0f);  // the 66th number is not read
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 0);
  EXPECT_EQ(RecordingDriver::recs, 0);
}

TEST_F(BriskoTransducersTest, AMissingReceiverFileLeavesTheMicrophonesServed) {
  QFile::remove(program_ + "/receiver4.txt");
  startSimulation();
  State().BriskoMic = "Mic 3";
  RecordingDriver::install();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();  // absent, not refused
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 0);
  EXPECT_EQ(RecordingDriver::recs, 0);
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboMic->text(), "Mic 3");
  ASSERT_EQ(RecordingDriver::mic.size(), 65u);
  EXPECT_EQ(RecordingDriver::mic[0], -58.0f);
}

TEST_F(BriskoTransducersTest, RememberedNamesChooseTheirEntryExactly) {
  writeNumbers("receiver5.txt", "Twin", 65, 0.0f);
  writeNumbers("receiver7.txt", "Twin", 65, 0.0f);
  struct Row {
    const char* remembered;
    int entry;
  };
  startSimulation();
  for (const Row& r : {Row{"", 0}, Row{"Unknown", 0}, Row{"receiver 3", 0}, Row{"Receiver 3", 2}, Row{"Twin", 4}}) {
    State().BriskoRec = r.remembered;
    open();
    EXPECT_EQ(screen_->ComboReceiver->listIndex(), r.entry) << r.remembered;
    EXPECT_EQ(State().BriskoRec, screen_->ComboReceiver->text().toStdString());
    screen_->unload();
  }
}

// A choice keeps the outcome of a read and its protection; a side change hands both tables
// to the new side.
TEST_F(BriskoTransducersTest, AChoiceAfterAReadKeepsItsOutcome) {
  startHipro();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(screen_->status(1), screenkit::text::kReadOk);
  RecordingDriver::install();
  screen_->ComboReceiver->setListIndex(3);
  EXPECT_EQ(State().BriskoRec, "Receiver 4");
  EXPECT_EQ(RecordingDriver::recs, 1);
  EXPECT_EQ(screen_->status(1), screenkit::text::kReadOk);
  fk::dragAsUser(screen_->SldrMainGain, 3);
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);

  RecordingDriver::mics = RecordingDriver::recs = 0;
  press("right");
  EXPECT_GE(RecordingDriver::mics, 1);
  EXPECT_GE(RecordingDriver::recs, 1);
  ASSERT_EQ(RecordingDriver::rec.size(), 65u);
  EXPECT_EQ(RecordingDriver::rec[0], 104.0f);  // receiver 4 on the right side too
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

}  // namespace
