// The twin screen's model response (with ZK2's open-ear correction), its graphs on the kit's
// painters with the four-channel profile, the input-level labels and ZK2's hidden "Save FR
// Array".
#include "faderon/state.h"
#include "screenkit/graphs/four_channel.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/open_ear.h"
#include "zk3_screen/twin_platform.h"

#include <QSaveFile>

namespace zk3screen {

const std::array<float, 65>& openEarTable() {
  static const std::array<float, 65> table = {
      -25.1f, -24.8f, -24.5f, -24.2f, -23.9f, -23.6f, -23.3f, -23.0f, -22.7f, -22.4f, -22.1f, -21.8f, -21.5f,
      -21.4f, -21.3f, -21.1f, -21.0f, -20.7f, -20.5f, -20.2f, -20.0f, -19.7f, -19.5f, -19.2f, -19.0f, -18.5f,
      -18.0f, -17.5f, -17.0f, -16.0f, -15.0f, -14.0f, -13.0f, -12.0f, -11.0f, -10.0f, -8.6f,  -7.2f,  -5.8f,
      -4.5f,  -3.0f,  -1.5f,  0.0f,   1.9f,   3.8f,   5.8f,   7.7f,   9.6f,   11.5f,  13.3f,  15.0f,  15.0f,
      15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  15.0f,  13.0f,  10.0f,  7.0f};
  return table;
}

void applyOpenEar(std::array<float, 65>& response, int16_t level) {
  const auto& table = openEarTable();
  const float floor = static_cast<float>(level);
  for (size_t i = 0; i < response.size(); ++i) {
    response[i] += table[i];
    if (response[i] < floor) response[i] = floor;
  }
}

// The driver's response; on ZK2 with the box ticked corrected for the open ear. A failed run
// leaves the row as it was, so nothing is corrected twice.
int16_t Main_ZK3_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  const int16_t code = platform_.device->response(level, out.data());
  if (code == 0 && platform_.openEar && chkOpenEar->value() != 0) applyOpenEar(out, level);
  return code;
}

void Main_ZK3_GUI::draw_FR_graph(int16_t side) {
  (void)side;
  namespace g = screenkit::graphs;
  for (int c = 0; c < 4; ++c) Line[23 + c]->setBorderColor(g::fourChannelColours()[static_cast<size_t>(c)]);
  g::FrGraphRequest r = frGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  g::drawFrGraph(*FR_Graph, r);
}

// One model run per input level, the four channels read from it; the row is left at the
// response of the input level shown.
void Main_ZK3_GUI::draw_IO_graph() {
  namespace g = screenkit::graphs;
  g::IoGraphRequest r = ioGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  const g::IoGraphResult res = g::drawIoGraph({IO_Curve_Graph}, r);
  for (size_t c = 0; c < res.table.size() && c < IoCurves.size(); ++c) IoCurves[c] = res.table[c];
}

void Main_ZK3_GUI::drawGraphs() {
  draw_FR_graph(faderon::State().ActiveEar);
  draw_IO_graph();
}

void Main_ZK3_GUI::Form_Paint() {
  modeller(InputLevel);
  drawGraphs();
}

void Main_ZK3_GUI::show_input_level_labels(bool show) {
  InputLevelFaderon->setVisible(show);
  LbLInputLevel->setVisible(show);
  lblInputLevelCaption->setVisible(show);
  for (const auto& [k, l] : lblInputScale) l->setVisible(show);
}

// The side's saved curve (output), then channels A and D of the last input/output drawing,
// one value a line; a cancelled dialog or a file that cannot be written ends it silently.
void Main_ZK3_GUI::CmdSaveFRArray_Click() {
  if (!platform_.saveFrArray) return;
  CommonDialog1.title = QStringLiteral("Save FR Array");
  CommonDialog1.filter = QStringLiteral("FR Data files (*.txt)|*.txt");
  CommonDialog1.fileName.clear();
  if (!CommonDialog1.showSave() || CommonDialog1.fileName.isEmpty()) return;
  QString text;
  const auto line = [&text](const QString& s) { text += s + QStringLiteral("\r\n"); };
  const auto number = [](float v) { return QString::number(static_cast<double>(v), 'g', 7); };
  for (float v : SavedCurves[faderon::State().ActiveEar == 1 ? 1 : 0]) line(number(v));
  line(QStringLiteral("\"Low Channel IO curve\""));
  for (float v : IoCurves[0]) line(number(v));
  line(QStringLiteral("\"High Channel IO curve\""));
  for (float v : IoCurves[3]) line(number(v));
  QSaveFile f(CommonDialog1.fileName);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(text.toLatin1());
  f.commit();
}

}  // namespace zk3screen
