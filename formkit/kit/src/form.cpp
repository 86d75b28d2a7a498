/*
 * Form is a top-level window with a client widget, a menu bar made on first use, and a load, show
 * and unload lifecycle with overridable hooks. One FormTracker records each constructed form, the
 * active one and the order of activation. Forms report to it on show, hide, window activation and
 * destruction, and it picks which form takes over when the active one is hidden. showModal runs a
 * nested event loop until the form is hidden; under a test it hands the form to a queued driver or
 * closes it. Free functions name controls with an optional index and find them again.
 */
#include "formkit/form.h"

#include "formkit/input.h"

#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"
#include "modal_drivers.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <vector>

namespace fk {

namespace detail {
void reapplyTwips(QWidget* w);
}

// Which form of the program is active, and the order in which forms were active.
struct FormTracker {
  // A QPointer, so a deleted form reads as null.
  QPointer<Form> active;
  std::vector<QPointer<Form>> recent;  // most recently active last
  // Every constructed form, added by the constructor and removed by forget in the destructor.
  std::vector<Form*> all;
  // The form the program itself just activated: the window system's late reports for other
  // forms are ignored for a moment, so that they do not activate a form out of turn.
  QPointer<Form> expected;
  QElapsedTimer expectedSince;
  std::function<void()> endHandler;

  static FormTracker& get() {
    static FormTracker t;
    return t;
  }

  static bool canBeActive(const Form* f) { return f && f->isLoaded() && f->isVisible() && !f->isDisposed(); }

  void activate(Form* f, bool fromSystem) {
    if (!canBeActive(f)) return;
    if (fromSystem) {
      // A system report for another form within 1000 ms of the program's own activation is dropped
      // while the expected form can still be active.
      if (expected && expected != f && canBeActive(expected) && expectedSince.elapsed() < 1000) return;
      // The report that confirms the expected form ends the wait.
      if (expected == f) expected = nullptr;
    } else {
      expected = f;
      expectedSince.start();
    }
    // The form moves to the end of recent, so each form appears there at most once.
    recent.erase(std::remove(recent.begin(), recent.end(), QPointer<Form>(f)), recent.end());
    recent.emplace_back(f);
    // Activating the form that is already active only updates the order; onActivate does not run
    // again.
    if (active == f) return;
    active = f;
    f->fireActivate();
  }

  // The most recently active form that can take over, other than `except`.
  Form* next(const Form* except) {
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
      Form* f = it->data();
      if (f && f != except && canBeActive(f)) return f;
    }
    return nullptr;
  }

  void hidden(Form* f) {
    if (active != f) return;
    active = nullptr;
    if (f->isShownModal()) return;  // showModal() hands over when its loop ends
    if (Form* n = next(f)) activate(n, false);
  }

  void forget(Form* f) {
    all.erase(std::remove(all.begin(), all.end(), f), all.end());
    recent.erase(std::remove(recent.begin(), recent.end(), QPointer<Form>(f)), recent.end());
    // Entries whose forms were deleted elsewhere are purged too.
    recent.erase(std::remove(recent.begin(), recent.end(), QPointer<Form>()), recent.end());
    if (active == f) active = nullptr;
  }
};

Form::Form(const QString& name) : QWidget(nullptr, Qt::Window) {
  setName(this, name);
  setWindowTitle(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  layout->addWidget(client_);
  FormTracker::get().all.push_back(this);
}

Form::~Form() { FormTracker::get().forget(this); }

QMenuBar* Form::menuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    // A non-native bar stays inside the window, where setMenuBar places it above the client
    // widget.
    menuBar_->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
  }
  return menuBar_;
}

MenuItem* Form::addMenu(const QString& name, const QString& caption, int index) {
  auto* action = new QAction(caption, this);
  // A caption of "-" makes a separator.
  if (caption == QLatin1String("-")) action->setSeparator(true);
  menuBar()->addAction(action);
  return new MenuItem(this, name, index, action);
}

MenuItem* Form::menuItem(const QString& name, int index) const {
  // Searches all descendants; a negative index matches any index.
  for (QObject* o : findChildren<QObject*>()) {
    auto* m = dynamic_cast<MenuItem*>(o);
    if (m && m->name() == name && (index < 0 || m->index() == index)) return m;
  }
  return nullptr;
}

void Form::load() {
  // A load started while onLoad runs returns at once.
  if (loaded_ || loading_) return;
  loaded_ = true;
  loading_ = true;
  disposed_ = false;
  onLoad();
  loading_ = false;
  // A show made from inside onLoad has its activation deferred until here, so onActivate never
  // runs before onLoad has finished.
  if (activatePending_) {
    activatePending_ = false;
    FormTracker::get().activate(this, false);
  }
}

void Form::show() { setVisible(true); }

void Form::hide() { setVisible(false); }

void Form::setVisible(bool visible) {
  if (visible) {
    if (disposed_) return;
    if (!loaded_) load();
    if (!loaded_) return;  // unloaded by its own load step
    QWidget::setVisible(true);
    if (!shownOnce_) {
      shownOnce_ = true;
      // Twips are reapplied only on the first show.
      detail::reapplyTwips(this);
    }
    raise();
    activateWindow();
    if (loading_) {
      activatePending_ = true;
      return;
    }
    FormTracker::get().activate(this, false);
  } else {
    bool was = isVisible();
    QWidget::setVisible(false);
    // Hiding ends a running modal loop, which is how a modal form returns.
    if (modalLoop_) modalLoop_->quit();
    if (was) FormTracker::get().hidden(this);
  }
}

void Form::showModal(Form* owner) {
  if (modalLoop_ || disposed_) return;
  // self watches for deletion, since onLoad, a driver or unload may delete the form.
  QPointer<Form> self(this);
  FormTracker& tracker = FormTracker::get();
  // The owner defaults to the active form, taken before this form becomes active.
  modalOwner_ = owner ? owner : tracker.active.data();
  detail::modalFormShown();
  detail::endHold();
  load();
  if (!self || !loaded_) return;
  if (centreOnOwner_ && modalOwner_ && modalOwner_->isVisible()) {
    // Owner left 1000 and width 6000 with a form width of 2000 gives left 1000 + 2000 = 3000; the
    // top is worked out the same way.
    fk::move(this, fk::left(modalOwner_) + (fk::width(modalOwner_) - fk::width(this)) / 2,
             fk::top(modalOwner_) + (fk::height(modalOwner_) - fk::height(this)) / 2);
  }
  QEventLoop loop;
  modalLoop_ = &loop;
  setWindowModality(Qt::ApplicationModal);
  setVisible(true);
  // Under a scripted responder (a test) a modal form without a driver is closed at once.
  const bool scripted = dynamic_cast<ScriptedResponder*>(responder().get()) != nullptr;
  detail::ModalDrivers& drivers = detail::modalDrivers();
  if (self && isVisible() && (!drivers.queue.empty() || scripted)) {
    if (!drivers.queue.empty()) {
      auto driver = std::move(drivers.queue.front());
      drivers.queue.pop_front();
      driver(*this);
    } else {
      qWarning("formkit: modal form %s shown without a test driver; unloaded", qPrintable(objectName()));
    }
    if (self && isVisible()) {
      // leftOpen counts forms a driver left open; they are unloaded by code, and hidden even if
      // the unload is cancelled.
      ++drivers.leftOpen;
      if (!unload(UnloadMode::Code) && self) setVisible(false);
    }
  }
  if (self && isVisible()) loop.exec();
  if (!self) return;
  modalLoop_ = nullptr;
  setWindowModality(Qt::NonModal);
  Form* back = modalOwner_.data();
  modalOwner_ = nullptr;
  // Activation is handed back only when no usable form other than this one is active: to the owner
  // first, else the most recent other form.
  if (!tracker.active || tracker.active == this || !FormTracker::canBeActive(tracker.active)) {
    tracker.active = nullptr;
    if (FormTracker::canBeActive(back))
      tracker.activate(back, false);
    else if (Form* n = tracker.next(this))
      tracker.activate(n, false);
  }
  // Deletion waits until the loop has returned, because the loop lives on this call's stack.
  if (deleteAfterModal_) {
    deleteAfterModal_ = false;
    deleteLater();
  }
}

bool Form::unload(UnloadMode mode) {
  // A nested unload from inside onQueryUnload or onUnload reports success without running the
  // hooks again.
  if (unloading_) return true;
  if (!loaded_) {
    setVisible(false);
    return true;
  }
  unloading_ = true;
  bool cancel = false;
  // When onQueryUnload cancels, onUnload is skipped and the form stays loaded.
  onQueryUnload(cancel, mode);
  if (!cancel) onUnload(cancel);
  unloading_ = false;
  if (cancel) return false;
  loaded_ = false;
  activatePending_ = false;
  setVisible(false);
  if (deleteOnUnload_) {
    disposed_ = true;
    // While the form is modal, deletion waits until showModal's loop returns.
    if (modalLoop_)
      deleteAfterModal_ = true;
    else
      deleteLater();
  }
  return true;
}

void Form::setIconFile(const QString& path) {
  // An empty path or a missing file leaves the icon unchanged.
  if (!path.isEmpty() && QFileInfo::exists(path)) setWindowIcon(QIcon(path));
}

void Form::setBorderStyle(BorderStyle style) {
  border_ = style;
  Qt::WindowFlags flags = Qt::Window;
  if (style == BorderStyle::FixedDialog)
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
            Qt::MSWindowsFixedSizeDialogHint;
  bool shown = isVisible();
  // Changing window flags hides the widget, so a shown form is shown again through QWidget,
  // skipping load and activation.
  setWindowFlags(flags);
  if (style == BorderStyle::Sizable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // The form is fixed at its current size for both non-sizable styles.
    setFixedSize(size());
  }
  if (shown) QWidget::setVisible(true);
}

void Form::setMousePointer(MousePointer p) {
  pointer_ = p;
  if (p == MousePointer::Busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

double Form::scaleWidth() const {
  layout()->activate();
  // The layout is activated first so the client size excludes an up-to-date menu bar.
  return toTwipsX(client_->width());
}

double Form::scaleHeight() const {
  layout()->activate();
  return toTwipsY(client_->height());
}

void Form::setScaleOrigin(double x, double y) {
  // Controls keep their place; their coordinates change with the origin.
  scaleLeft_ = x;
  scaleTop_ = y;
}

void Form::fireActivate() {
  // The guard stops a nested activation from running onActivate twice; activations_ counts only
  // the calls that get through.
  if (inActivate_) return;
  inActivate_ = true;
  ++activations_;
  onActivate();
  inActivate_ = false;
}

bool Form::event(QEvent* e) {
  // System activations pass through the tracker, which may drop late reports.
  if (e->type() == QEvent::WindowActivate) FormTracker::get().activate(this, true);
  return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e) {
  // The close is accepted only while the form is unloading or was never loaded.
  if (unloading_ || !loaded_) {
    e->accept();
    return;
  }
  // The close is refused, and unload hides the form itself unless a hook cancels.
  e->ignore();
  unload(UnloadMode::ControlMenu);
}

void Form::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  onResize();
}

Form* activeForm() { return FormTracker::get().active.data(); }

void endProgram() {
  FormTracker& t = FormTracker::get();
  // Copied into QPointers, because hiding can delete forms and change the list.
  std::vector<QPointer<Form>> forms(t.all.begin(), t.all.end());
  for (auto& f : forms) {
    if (!f) continue;
    // loaded_ is cleared directly, so onQueryUnload and onUnload do not run and no hook can
    // cancel.
    f->loaded_ = false;
    f->activatePending_ = false;
    f->setVisible(false);
  }
  t.active = nullptr;
  // An end handler replaces leaving the Qt event loop.
  if (t.endHandler)
    t.endHandler();
  else
    QCoreApplication::exit(0);
}

void setEndHandler(std::function<void()> handler) { FormTracker::get().endHandler = std::move(handler); }

namespace detail {
ModalDrivers& modalDrivers() {
  static ModalDrivers d;
  return d;
}
}  // namespace detail

// --- names ---------------------------------------------------------------------------------

namespace {
constexpr const char* kIndex = "fk_index";
}

void setName(QWidget* w, const QString& name, int index) {
  w->setObjectName(name);
  // A negative index stores no property, so indexOf returns -1.
  if (index >= 0) w->setProperty(kIndex, index);
}

int indexOf(const QWidget* w) {
  QVariant v = w->property(kIndex);
  return v.isValid() ? v.toInt() : -1;
}

QWidget* containerOf(QWidget* parent) {
  // Controls of a Form live in its client widget.
  if (auto* f = dynamic_cast<Form*>(parent)) return f->client();
  return parent;
}

QWidget* findControl(const QWidget* root, const QString& name, int index) {
  if (!root) return nullptr;
  // Returns the first descendant with that name whose index matches.
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (index < 0 || indexOf(w) == index) return w;
  }
  return nullptr;
}

bool grabToPng(QWidget* w, const QString& path) {
  if (!w) return false;
  QFileInfo info(path);
  // The target directory is created first.
  QDir().mkpath(info.absolutePath());
  QPixmap pm = w->grab();
  // Fails when the grab is empty or the PNG cannot be written.
  return !pm.isNull() && pm.save(path, "PNG");
}

}  // namespace fk
