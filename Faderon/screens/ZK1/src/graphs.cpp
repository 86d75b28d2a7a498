// The ZK1 screen's graphs on the kit's painters with the ZK1 profile, the input-level labels
// and the hidden "Save FR Array" button.
#include "faderon/state.h"
#include "screenkit/graphs/zk1_profile.h"
#include "zk1_screen/main_zk1_gui.h"

#include <QSaveFile>

namespace zk1screen {

void Main_ZK1_GUI::draw_FR_graph(int16_t side) {
  (void)side;
  screenkit::graphs::FrGraphRequest r = frGraphRequest(outputMode());
  screenkit::graphs::applyZk1Profile(r);
  screenkit::graphs::drawFrGraph(*FR_Graph, r);
}

// One model run per input level, both channels read from it; the row is left at the
// response of the input level shown.
void Main_ZK1_GUI::draw_IO_graph() {
  screenkit::graphs::IoGraphRequest r = ioGraphRequest(outputMode());
  screenkit::graphs::applyZk1Profile(r, LCIOFrequency, HCIOFrequency);
  const screenkit::graphs::IoGraphResult res = screenkit::graphs::drawIoGraph({IO_Curve_Graph}, r);
  if (res.table.size() == 2) {
    LowIOCurve = res.table[0];
    HighIOCurve = res.table[1];
  }
}

void Main_ZK1_GUI::drawGraphs() {
  draw_FR_graph(faderon::State().ActiveEar);
  draw_IO_graph();
}

void Main_ZK1_GUI::show_input_level_labels(bool show) {
  InputLevelFaderon->setVisible(show);
  LbLInputLevel->setVisible(show);
  lblInputLevelCaption->setVisible(show);
  for (const auto& [k, l] : lblInputScale) l->setVisible(show);
}

// The saved curve of the side (output), then the two input/output curves, one value a line;
// a cancelled dialog or a file that cannot be written ends it without a word.
void Main_ZK1_GUI::CmdSaveFRArray_Click() {
  CommonDialog1.title = QStringLiteral("Save FR Array");
  CommonDialog1.filter = QStringLiteral("FR Data files (*.txt)|*.txt");
  CommonDialog1.fileName.clear();
  if (!CommonDialog1.showSave() || CommonDialog1.fileName.isEmpty()) return;
  QString text;
  const auto line = [&text](const QString& s) { text += s + QStringLiteral("\r\n"); };
  for (float v : SavedCurves[faderon::State().ActiveEar == 1 ? 1 : 0]) line(QString::number(static_cast<double>(v), 'g', 7));
  line(QStringLiteral("\"Low Channel IO curve\""));
  for (float v : LowIOCurve) line(QString::number(static_cast<double>(v), 'g', 7));
  line(QStringLiteral("\"High Channel IO curve\""));
  for (float v : HighIOCurve) line(QString::number(static_cast<double>(v), 'g', 7));
  QSaveFile f(CommonDialog1.fileName);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(text.toLatin1());
  f.commit();
}

}  // namespace zk1screen
