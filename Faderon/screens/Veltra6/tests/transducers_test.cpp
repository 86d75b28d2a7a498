// The fixed transducer tables of the Veltra6 screen: the lists are filled only when all ten
// tables of a kind were read; a quoted title is read whole.
#include "screenkit/transducers/selector.h"
#include "veltra6_fixture.h"

#include <QFile>

using namespace veltra6screen;
using faderon::State;

namespace {

class Veltra6TablesFilesTest : public testsupport::Veltra6Fixture {
 protected:
  // A table as the bench program saves it: the title in quotes, then one value per line.
  void writeTable(const QString& name, const QString& title, float level) {
    QFile f(program_ + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray text = ("\"" + title + "\"\r\n").toUtf8();
    for (int i = 0; i < 65; ++i) text += QByteArray::number(level + i * 0.25) + "\r\n";
    f.write(text);
  }
  void writeAll(const QString& kind, const QString& title) {
    for (int n = 1; n <= 10; ++n) writeTable(QStringLiteral("%1%2.txt").arg(kind).arg(n), title.arg(n), 100);
  }
};

TEST_F(Veltra6TablesFilesTest, AMissingReceiverTableLeavesItsListUnfilled) {
  writeAll("receiver", "Receiver %1");
  writeAll("mic", "Mic %1");
  QFile::remove(program_ + "/receiver5.txt");
  State().UseSelectorList = true;
  State().Veltra6Rec = "Receiver 2";
  startSimulation();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 0);
  EXPECT_EQ(State().Veltra6Rec, "Receiver 2");  // nothing was chosen
  ASSERT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboMic->list(9), QStringLiteral("Mic 10"));
  EXPECT_EQ(State().Veltra6Mic, "Mic 1");
}

TEST_F(Veltra6TablesFilesTest, AQuotedTitleWithCommasIsReadWhole) {
  const QString title = QStringLiteral("Receiver Model,  1.3id x 4mm tube, HA-1");
  writeAll("receiver", title + " %1");
  writeAll("mic", "Mic %1");
  State().UseSelectorList = true;
  State().Veltra6Rec = (title + " 5").toStdString();
  startSimulation();
  open();
  ASSERT_EQ(screen_->ComboReceiver->listCount(), 10);
  EXPECT_EQ(screen_->ComboReceiver->list(0), title + " 1");
  EXPECT_EQ(screen_->ComboReceiver->listIndex(), 4);
  EXPECT_EQ(State().Veltra6Rec, (title + " 5").toStdString());
}

}  // namespace
