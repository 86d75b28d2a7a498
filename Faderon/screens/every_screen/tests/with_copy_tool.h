// The Copy Programs tool registered for every case of a fixture.
#pragma once

#include "copy_tool/frm_copy.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"

#include <functional>

namespace everyscreen {

template <class Base>
class WithCopyTool : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    faderon::tools::RegisterCopyTool();
  }
  void TearDown() override {
    screenkit::setToolDialog(screenkit::ToolDialog::Copy, nullptr);
    Base::TearDown();
  }

  // The Copy Programs dialog from `copy` (the screen's Copy button), `act` run on it, then
  // closed. False when no dialog came.
  static bool runCopyDialog(fk::CommandButton& copy, const std::function<void(faderon::tools::frmCopy&)>& act) {
    bool ran = false;
    fk::driveNextModal([&](fk::Form& f) {
      auto& d = dynamic_cast<faderon::tools::frmCopy&>(f);
      ran = true;
      act(d);
      d.cmdCancel->onClick();
    });
    copy.onClick();
    return ran;
  }
};

}  // namespace everyscreen
