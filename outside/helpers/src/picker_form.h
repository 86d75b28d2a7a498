// The window of the transducer pickers: the tables of the model folder on the left, the
// fixed tables in order on the right; "Save" writes the fixed tables and ends.
#pragma once

#include "transducer_tables.h"

#include <formkit/formkit.h>

#include <functional>
#include <string>
#include <vector>

namespace helpers {

class frmPicker : public fk::Form {
 public:
  frmPicker(TableKind kind, std::string programFolder);

  // Runs after the window was unloaded; `saved` tells whether the tables were written.
  std::function<void(bool saved)> onFinished;

  fk::ListBox* lstModels;
  fk::ListBox* lstTables;
  fk::CommandButton* cmdAdd;
  fk::CommandButton* cmdRemove;
  fk::CommandButton* cmdUp;
  fk::CommandButton* cmdDown;
  fk::CommandButton* cmdSave;
  fk::CommandButton* cmdCancel;

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void cmdAdd_Click();
  void cmdRemove_Click();
  void cmdMove_Click(int step);
  void cmdSave_Click();
  void showTables(int select);
  void enableButtons();

  TableKind kind_;
  std::string folder_;
  std::vector<TableFile> tables_;
  bool saved_ = false;
};

}  // namespace helpers
