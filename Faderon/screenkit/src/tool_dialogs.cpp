/*
 * Keeps one opener per ToolDialog kind in a function-local static array. setToolDialog replaces a
 * kind's opener, and openToolDialog calls it with the owner form, or returns false when none is
 * set.
 */
#include "screenkit/tool_dialogs.h"

#include <array>

namespace screenkit {
namespace {
std::array<ToolDialogOpener, kToolDialogCount>& openers() {
  static std::array<ToolDialogOpener, kToolDialogCount> o;
  return o;
}
}  // namespace

// The kind is used as an array index without a check, so it must be below kToolDialogCount.
void setToolDialog(ToolDialog kind, ToolDialogOpener open) { openers()[static_cast<size_t>(kind)] = std::move(open); }

bool openToolDialog(ToolDialog kind, fk::Form* owner) {
  const ToolDialogOpener& open = openers()[static_cast<size_t>(kind)];
  if (!open) return false;
  open(owner);
  return true;
}

}  // namespace screenkit
