#include "formkit/input.h"

#include <QObject>

#include <utility>
#include <vector>

namespace fk {
namespace {

// An action held for the input's end. `alive` is a connection of the owner to itself: the
// owner's destruction breaks it, also when the owner asked while being destroyed.
struct Pending {
  const QObject* owner;
  QMetaObject::Connection alive;
  std::function<void()> action;
};

struct Scope {
  const QObject* control = nullptr;
  bool spent = false;
  std::vector<Pending> after;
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
    if (QObject::disconnect(p.alive)) p.action();
}

bool userInput() { return !scopes().empty() && !scopes().back().spent; }

const QObject* userInputControl() { return userInput() ? scopes().back().control : nullptr; }

void afterUserInput(const QObject* owner, std::function<void()> action) {
  if (!userInput()) {
    action();
    return;
  }
  if (!owner) return;
  std::vector<Pending>& after = scopes().back().after;
  for (const Pending& p : after)
    if (p.owner == owner && p.alive) return;
  auto* o = const_cast<QObject*>(owner);
  after.push_back(Pending{owner, QObject::connect(o, &QObject::destroyed, o, [] {}), std::move(action)});
}

namespace detail {
void modalFormShown() {
  for (Scope& s : scopes()) s.spent = true;
}
}  // namespace detail

}  // namespace fk
