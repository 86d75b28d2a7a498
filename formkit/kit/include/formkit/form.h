// Forms: windows with load, activate, query-unload and unload, shown modeless or modal.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QMenuBar;
class QEventLoop;

namespace fk {

class MenuItem;
void endProgram();

// Why a form is being unloaded.
enum class UnloadMode { ControlMenu = 0, Code = 1 };

enum class MousePointer { Default, Busy };

enum class BorderStyle {
  Sizable,
  Fixed,        // a fixed-size window
  FixedDialog,  // a fixed-size dialog window without minimise and maximise buttons
};

// A window of the program. Derive from it, build the controls in the constructor (their
// design state) with client() as their container, and put the run-time set-up in onLoad().
//
// Lifecycle:
// - load() runs onLoad() once; show() and showModal() load the form first when needed.
// - onActivate() runs when the form becomes the program's active form: when it is shown,
//   when another form of the program that was active is hidden or unloaded, when a modal
//   form shown from it closes, and when the user switches to it from another form of the
//   program. It does not run on focus changes inside the form, when the program regains the
//   focus from another program, nor around message boxes and file dialogs. A form shown
//   from its own onLoad() is activated when onLoad() returns.
// - unload() asks onQueryUnload(), then runs onUnload(); either may cancel. The form is then
//   hidden and counts as not loaded: the next show() runs onLoad() again. Closing the window
//   unloads it with UnloadMode::ControlMenu.
class Form : public QWidget {
 public:
  explicit Form(const QString& name);
  ~Form() override;

  // The area below the menu bar in which controls are placed (in twips from its top-left).
  QWidget* client() const { return client_; }
  // The form's menu bar, created on first use.
  QMenuBar* menuBar();
  // A top-level menu (or a command on the menu bar when it gets no items).
  MenuItem* addMenu(const QString& name, const QString& caption, int index = -1);
  // The menu item of that name (and index, for a menu array) anywhere in the menus.
  MenuItem* menuItem(const QString& name, int index = -1) const;

  bool isLoaded() const { return loaded_; }
  void load();
  // Shows the form modeless, loading it first when needed.
  void show();
  // Shows the form modal and returns when it is hidden or unloaded.
  void showModal(Form* owner = nullptr);
  bool isShownModal() const { return modalLoop_ != nullptr; }
  // Hides the form; it stays loaded.
  void hide();
  // Returns false when onQueryUnload() or onUnload() cancelled.
  bool unload(UnloadMode mode = UnloadMode::Code);
  // After an unload the form deletes itself (used by FormSlot).
  void setDeleteOnUnload(bool on) { deleteOnUnload_ = on; }
  bool isDisposed() const { return disposed_; }

  void setBorderStyle(BorderStyle style);
  BorderStyle borderStyle() const { return border_; }

  // A modal form with an owner is centred on it when shown.
  void setCentreOnOwner(bool on) { centreOnOwner_ = on; }

  void setCaption(const QString& caption) { setWindowTitle(caption); }
  QString caption() const { return windowTitle(); }
  void setIconFile(const QString& path);

  void setMousePointer(MousePointer p);
  MousePointer mousePointer() const { return pointer_; }

  // The client area's size in twips.
  double scaleWidth() const;
  double scaleHeight() const;
  // Coordinates of the client's top-left corner; the twips of the controls placed directly
  // on the form are measured from it (default 0, 0).
  void setScaleOrigin(double x, double y);
  double scaleLeft() const { return scaleLeft_; }
  double scaleTop() const { return scaleTop_; }

  // How often onActivate() ran (for tests).
  int activationCount() const { return activations_; }

  void setVisible(bool visible) override;

 protected:
  virtual void onLoad() {}
  virtual void onActivate() {}
  virtual void onQueryUnload(bool& cancel, UnloadMode mode) {}
  virtual void onUnload(bool& cancel) {}
  virtual void onResize() {}

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend struct FormTracker;
  friend void endProgram();
  void fireActivate();

  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  QPointer<Form> modalOwner_;
  bool loaded_ = false;
  bool loading_ = false;
  bool unloading_ = false;
  bool activatePending_ = false;
  bool deleteOnUnload_ = false;
  bool deleteAfterModal_ = false;
  bool centreOnOwner_ = false;
  bool disposed_ = false;
  bool inActivate_ = false;
  bool shownOnce_ = false;
  int activations_ = 0;
  MousePointer pointer_ = MousePointer::Default;
  BorderStyle border_ = BorderStyle::Sizable;
  double scaleLeft_ = 0;
  double scaleTop_ = 0;
};

// The form that is active in the program (nullptr when none is).
Form* activeForm();

// Sets the busy pointer on a form for its lifetime and the default pointer when it ends.
class BusyPointer {
 public:
  explicit BusyPointer(Form* form) : form_(form) {
    if (form_) form_->setMousePointer(MousePointer::Busy);
  }
  ~BusyPointer() {
    if (form_) form_->setMousePointer(MousePointer::Default);
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  QPointer<Form> form_;
};

// The one instance of a form, made on first use and made afresh after it was unloaded, so
// that a form shown again starts from its design state.
template <class T>
class FormSlot {
 public:
  FormSlot() : make_([] { return new T(); }) {}
  explicit FormSlot(std::function<T*()> make) : make_(std::move(make)) {}
  ~FormSlot() {
    if (QCoreApplication::instance()) delete form_.data();
  }
  FormSlot(const FormSlot&) = delete;
  FormSlot& operator=(const FormSlot&) = delete;

  T* get() {
    if (!form_ || form_->isDisposed()) {
      form_ = make_();
      form_->setDeleteOnUnload(true);
    }
    return form_.data();
  }
  T* operator->() { return get(); }
  // True while an instance exists that was not unloaded.
  bool exists() const { return form_ && !form_->isDisposed(); }
  bool isLoaded() const { return exists() && form_->isLoaded(); }

 private:
  std::function<T*()> make_;
  QPointer<T> form_;
};

// Ends the program: every form is hidden without its unload events, modal loops end, and the
// end handler runs (by default it quits the application's event loop).
void endProgram();
void setEndHandler(std::function<void()> handler);

// Controls keep their given name; a control of a control array also keeps its index.
void setName(QWidget* w, const QString& name, int index = -1);
int indexOf(const QWidget* w);  // -1 when not in an array
// Where a control made with `parent` goes: a form's client area, or `parent` itself.
QWidget* containerOf(QWidget* parent);

// Finds a control by name (and index) below `root`.
QWidget* findControl(const QWidget* root, const QString& name, int index = -1);
template <class T>
T* find(const QWidget* root, const QString& name, int index = -1) {
  return dynamic_cast<T*>(findControl(root, name, index));
}

// Renders a widget (a form with its menu bar and controls) into a PNG file.
bool grabToPng(QWidget* w, const QString& path);

}  // namespace fk
