#include "formkit/input.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace fk {
namespace {

struct Pending {
  QPointer<QObject> owner;
  std::function<void()> action;
};

struct Scope {
  const QObject* control = nullptr;
  bool spent = false;
  std::vector<Pending> after;
};

// Whether an object's QObject destructor has begun: a guard made then is never cleared.
struct Dying : QObject {
  static bool is(const QObject* o) { return (o->*&Dying::d_ptr)->wasDeleted; }
};

// The inputs being handled, innermost last (the program runs on one thread).
std::vector<Scope>& scopes() {
  static std::vector<Scope> s;
  return s;
}

}  // namespace

UserInput::UserInput(const QObject* control) { scopes().push_back(Scope{control, false, {}}); }

UserInput::~UserInput() {
  std::vector<Pending> after = std::move(scopes().back().after);
  scopes().pop_back();
  for (Pending& p : after)
    if (p.owner) p.action();
}

bool userInput() { return !scopes().empty() && !scopes().back().spent; }

const QObject* userInputControl() { return userInput() ? scopes().back().control : nullptr; }

void afterUserInput(const QObject* owner, std::function<void()> action) {
  if (!userInput()) {
    action();
    return;
  }
  // An owner being destroyed is gone by the input's end.
  if (!owner || Dying::is(owner)) return;
  std::vector<Pending>& after = scopes().back().after;
  for (const Pending& p : after)
    if (p.owner == owner) return;
  after.push_back(Pending{QPointer<QObject>(const_cast<QObject*>(owner)), std::move(action)});
}

namespace detail {
void modalFormShown() {
  for (Scope& s : scopes()) s.spent = true;
}
}  // namespace detail

}  // namespace fk
