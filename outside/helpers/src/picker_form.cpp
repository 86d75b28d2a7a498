/*
 * A dialog that picks transducer tables of one kind (microphone or receiver) from the models
 * folder into an ordered list of at most kFixedTables. onLoad reads the fixed tables in use into
 * tables_ and lists the model files. The Add, Remove, Up and Down buttons edit only tables_, and
 * showTables redraws the list and the button states. Save writes the list and closes. Every close,
 * saved or not, reports saved_ through onFinished.
 */
#include "picker_form.h"

namespace helpers {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The kind chooses the form's name and caption. kind_ and folder_ are the paths every later read
// and save build on.
frmPicker::frmPicker(TableKind kind, std::string programFolder)
    : fk::Form(kind == TableKind::Mic ? "frmPickMic" : "frmPickRec"),
      kind_(kind),
      folder_(std::move(programFolder)) {
  const bool mic = kind == TableKind::Mic;
  setCaption(mic ? "Choose Microphone Tables" : "Choose Receiver Tables");
  setBorderStyle(fk::BorderStyle::FixedDialog);
  fk::place(this, 0, 0, 8400, 4800);

  auto* lblModels = new fk::Label(this, "lblModels",
                                  Q("Tables in the \"" + ModelsFolderName(kind) + "\" folder"));
  fk::place(lblModels, 120, 120, 3480, 255);
  lstModels = new fk::ListBox(this, "lstModels");
  fk::place(lstModels, 120, 420, 3480, 3600);

  auto* lblTables = new fk::Label(
      this, "lblTables",
      Q("In use: " + TablePrefix(kind) + "1.txt ... " + TablePrefix(kind) + "10.txt"));
  fk::place(lblTables, 4800, 120, 3480, 255);
  lstTables = new fk::ListBox(this, "lstTables");
  fk::place(lstTables, 4800, 420, 3480, 3600);

  cmdAdd = new fk::CommandButton(this, "cmdAdd", "Add >");
  fk::place(cmdAdd, 3720, 600, 960, 375);
  cmdRemove = new fk::CommandButton(this, "cmdRemove", "< Remove");
  fk::place(cmdRemove, 3720, 1080, 960, 375);
  cmdUp = new fk::CommandButton(this, "cmdUp", "Up");
  fk::place(cmdUp, 3720, 1800, 960, 375);
  cmdDown = new fk::CommandButton(this, "cmdDown", "Down");
  fk::place(cmdDown, 3720, 2280, 960, 375);
  cmdSave = new fk::CommandButton(this, "cmdSave", "Save");
  fk::place(cmdSave, 5760, 4200, 1215, 375);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 7080, 4200, 1215, 375);

  cmdAdd->onClick = [this] { cmdAdd_Click(); };
  // Double-clicking a model adds it just like the Add button.
  lstModels->onDblClick = [this] { cmdAdd_Click(); };
  cmdRemove->onClick = [this] { cmdRemove_Click(); };
  cmdUp->onClick = [this] { cmdMove_Click(-1); };
  cmdDown->onClick = [this] { cmdMove_Click(1); };
  cmdSave->onClick = [this] { cmdSave_Click(); };
  // Cancel closes with saved_ still false, so nothing is written and the edits are lost.
  cmdCancel->onClick = [this] { unload(); };
  lstModels->onClick = [this] { enableButtons(); };
  lstTables->onClick = [this] { enableButtons(); };
}

void frmPicker::onLoad() {
  std::vector<std::string> skipped;
  tables_ = ReadFixedTables(folder_, kind_, skipped);
  // The first table is selected, or none when the list is empty.
  showTables(tables_.empty() ? -1 : 0);
  if (!skipped.empty()) {
    std::string names;
    for (const std::string& n : skipped) names += (names.empty() ? "" : ", ") + n;
    fk::msgBox(Q(names + ": not a transducer table (a title and 65 numbers), left out of "
                 "the list."));
  }

  const std::string models = folder_ + "/" + ModelsFolderName(kind_);
  std::vector<std::string> names;
  std::string error;
  // A listing error is shown, but the dialog still offers whatever names came back.
  if (!ListModelFiles(models, names, error)) {
    fk::msgBox(Q(error));
  }
  for (const std::string& n : names) lstModels->addItem(Q(n));
  if (lstModels->listCount() > 0) lstModels->setListIndexSilently(0);
  enableButtons();
}

// This runs on every close, after Save and after Cancel alike.
void frmPicker::onUnload(bool&) {
  if (onFinished) onFinished(saved_);
}

void frmPicker::showTables(int select) {
  lstTables->clear();
  for (const TableFile& t : tables_) lstTables->addItem(Q(t.title));
  // An out-of-range index, such as -1, leaves no table selected.
  if (select >= 0 && select < lstTables->listCount()) lstTables->setListIndexSilently(select);
  enableButtons();
}

// The rules use the selected table i out of n. For example, with n=3 and i=2, Remove and Up are on
// and Down is off. Add also needs a model selected and fewer than kFixedTables tables.
void frmPicker::enableButtons() {
  const int i = lstTables->listIndex();
  const int n = static_cast<int>(tables_.size());
  cmdAdd->setEnabled(lstModels->listIndex() >= 0 && n < kFixedTables);
  cmdRemove->setEnabled(i >= 0);
  cmdUp->setEnabled(i > 0);
  cmdDown->setEnabled(i >= 0 && i + 1 < n);
}

void frmPicker::cmdAdd_Click() {
  const int m = lstModels->listIndex();
  if (m < 0) return;
  // This repeats the limit from enableButtons, because a double-click reaches this method whatever
  // state the Add button is in.
  if (static_cast<int>(tables_.size()) >= kFixedTables) {
    fk::msgBox(Q("There are " + std::to_string(kFixedTables) +
                 " fixed tables at most. Remove one before adding another."));
    return;
  }
  TableFile table;
  std::string error;
  const std::string path =
      folder_ + "/" + ModelsFolderName(kind_) + "/" + lstModels->list(m).toStdString();
  // The table file is read when it is added, so an unreadable file never enters the list.
  if (!ReadTableFile(path, table, error)) {
    fk::msgBox(Q(error));
    return;
  }
  tables_.push_back(std::move(table));
  showTables(static_cast<int>(tables_.size()) - 1);
}

void frmPicker::cmdRemove_Click() {
  const int i = lstTables->listIndex();
  if (i < 0 || i >= static_cast<int>(tables_.size())) return;
  tables_.erase(tables_.begin() + i);
  // The same place stays selected, or the new last one. For example, removing index 2 of 3 selects
  // 1, and removing the only table gives -1, so nothing is selected.
  showTables(std::min(i, static_cast<int>(tables_.size()) - 1));
}

void frmPicker::cmdMove_Click(int step) {
  const int i = lstTables->listIndex();
  const int j = i + step;
  // The move is ignored at either end. The moved table stays selected in its new place.
  if (i < 0 || j < 0 || j >= static_cast<int>(tables_.size())) return;
  std::swap(tables_[static_cast<size_t>(i)], tables_[static_cast<size_t>(j)]);
  showTables(j);
}

void frmPicker::cmdSave_Click() {
  std::string error, left;
  // On failure the dialog stays open with the edits kept, so the user can retry or cancel.
  if (!SaveFixedTables(folder_, kind_, tables_, error, &left)) {
    fk::msgBox(Q("The tables were not saved: " + error));
    return;
  }
  // A non-empty left carries a note to the user even though the save succeeded.
  if (!left.empty()) fk::msgBox(Q("The tables were saved; " + left));
  saved_ = true;
  unload();
}

}  // namespace helpers
