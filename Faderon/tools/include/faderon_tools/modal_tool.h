// How a tool's dialog is shown from a screen: a fresh form, modal over the screen, gone when
// it closes.
#pragma once

#include "formkit/form.h"

#include <QPointer>

#include <utility>

namespace faderon::tools {

template <class Dialog, class... Args>
void ShowToolModal(fk::Form* owner, Args&&... args) {
  QPointer<Dialog> form = new Dialog(std::forward<Args>(args)...);
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace faderon::tools
