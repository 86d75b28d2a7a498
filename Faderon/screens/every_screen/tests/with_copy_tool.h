// The Copy Programs tool registered for every case of a fixture.
#pragma once

#include "copy_tool/frm_copy.h"
#include "screenkit/tool_dialogs.h"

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
};

}  // namespace everyscreen
