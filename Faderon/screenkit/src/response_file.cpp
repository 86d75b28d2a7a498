// The response file of the fitting screens' File menu: the curve shown, 65 values a save.
#include "faderon/file_utilities.h"
#include "faderon/number_text.h"
#include "faderon/state.h"
#include "screenkit/fitting_screen.h"

namespace screenkit {

void FittingScreen::saveResponse(bool output) {
  auto& s = faderon::State();
  setStatus(1, QStringLiteral("Saving Response to Disk . . ."));
  // A dialog of its own: it never offers the program file, and the response is appended to a
  // file that exists, so choosing one asks nothing about replacing it.
  responseDialog_.title = QStringLiteral("Save a Response");
  responseDialog_.filter = QStringLiteral("Response Data files (*.txt)|*.txt");
  responseDialog_.confirmOverwrite = false;
  responseDialog_.showSave();
  const QString fileName = responseDialog_.fileName;
  if (!fileName.isEmpty()) {
    // The main curve as shown: at 80 dB SPL in the 50/80 view, else at the input level; the
    // side's own curve (what the graphs last computed) is left alone.
    const int16_t level = Show5080 ? int16_t{80} : InputLevel;
    const int16_t side = s.ActiveEar == 1 ? 1 : 0;
    Curve curve{};
    int16_t code = handModel(side);
    if (code == 0) code = responseCurve(level, curve);
    s.LastResult = code;
    if (code != 0) {
      errorBox(modelErrorText(code));
    } else {
      const std::string path = fileName.toStdString();
      std::error_code failed;
      for (float v : curve) {
        const float shown = output ? v : v - static_cast<float>(level);
        failed = faderon::TheFileUtilities().AppendLogFileNoDTS(faderon::NumberText(shown), path);
        if (failed) break;
      }
      if (failed)
        errorBox(QStringLiteral("The response could not be saved to ") + fileName + QStringLiteral(": ") +
                 QString::fromStdString(failed.message()));
    }
  }
  setStatus(1, QString());
}

}  // namespace screenkit
