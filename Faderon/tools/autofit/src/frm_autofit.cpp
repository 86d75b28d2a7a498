/*
 * Builds and shows the Autofit dialog. The constructor places the frequency heading, nine loss
 * lists side by side, a caption and two buttons, and gives only Exit an action. onLoad refills
 * every list, so no choice carries into the next showing. RegisterAutofitForm puts ShowAutofitForm
 * into the screens' tool registry, which opens the form modal.
 */
#include "autofit_tool/frm_autofit.h"

#include "faderon/state.h"
#include "formkit/geometry.h"
#include "faderon_tools/modal_tool.h"
#include "faderon_tools/word_scale.h"
#include "screenkit/tool_dialogs.h"

namespace faderon::tools {
namespace {

constexpr int kLists = 9;
constexpr int kListWidth = 1020;
constexpr int kListGap = 60;

}  // namespace

frmAutofit::frmAutofit() : fk::Form(QStringLiteral("frmAutofit")) {
  setCaption(QStringLiteral("Autofit"));
  setBorderStyle(fk::BorderStyle::FixedDialog);
  fk::setWidth(this, 10140);
  fk::setHeight(this, 2880);
  const QString arial = QStringLiteral("Arial");
  lblAllFreq = new fk::Label(this, "lblAllFreq",
                             "250hz        500hz       750hz        1khz       1.5khz        2khz        "
                             "3khz        6khz        8khz");
  fk::place(lblAllFreq, 120, 120, 9720, 360);
  fk::setFont(lblAllFreq, arial, 10, true);  // the spaced-out text fits the window's width
  for (int i = 0; i < kLists; ++i) {
    auto* list = cbLossInDB.add(i, new fk::ComboBox(this, "cbLossInDB", i));
    // List i starts at 120 + 1080 × i: list 0 spans 120 to 1140, and list 8 spans 8760 to 9780,
    // inside the heading's span of 120 to 9840.
    fk::place(list, 120 + (kListWidth + kListGap) * i, 600, kListWidth, 360);
    fk::setFont(list, arial, 11.25, true);
  }
  // Each frequency over its list, whatever the font's widths.
  WordScale::install(lblAllFreq, [this](int i, const QString&) -> std::optional<double> {
    // Only the first nine words of the heading have a list to stand over, so any later index gets
    // no position.
    if (i >= kLists) return std::nullopt;
    const QWidget* list = cbLossInDB[i];
    // This is the offset of list i's centre from the heading's left edge. For list 0 it is 120 +
    // 510 − 120 = 510.
    return list->x() + list->width() / 2.0 - lblAllFreq->x();
  });
  lblDB = new fk::Label(this, "lblDB", "Enter Loss in dB");
  fk::place(lblDB, 120, 1140, 3000, 360);
  fk::setFont(lblDB, arial, 12, true);
  cmdAutofit = new fk::CommandButton(this, "cmdAutofit", "Autofit");
  fk::place(cmdAutofit, 5400, 1680, 2000, 480);
  fk::setFont(cmdAutofit, arial, 12, true);
  cmdExit = new fk::CommandButton(this, "cmdExit", "Exit");
  fk::place(cmdExit, 7800, 1680, 2000, 480);
  fk::setFont(cmdExit, arial, 12, true);
  cmdExit->onClick = [this] { unload(); };
}

void frmAutofit::onLoad() {
  if (!State().IconPath.empty()) setIconFile(QString::fromStdString(State().IconPath));
  // Each entry goes on top of its list: "105" first, "N/A" last.
  for (int i = 0; i < kLists; ++i) {
    fk::ComboBox* list = cbLossInDB[i];
    // The list is cleared first so that it holds exactly these 22 entries, whatever it held
    // before.
    list->clear();
    list->insertItem(0, QStringLiteral("N/A"));
    // Each number is inserted at index 0, which reverses the order: the list reads 105, 100, …, 5,
    // then the N/A entry inserted first.
    for (int loss = 5; loss <= 105; loss += 5) list->insertItem(0, QString::number(loss));
    // No entry is chosen, so each showing starts empty.
    list->setListIndexSilently(-1);
  }
}

void ShowAutofitForm(fk::Form* owner) { ShowToolModal<frmAutofit>(owner); }

void RegisterAutofitForm() { screenkit::setToolDialog(screenkit::ToolDialog::Autofit, &ShowAutofitForm); }

}  // namespace faderon::tools
