// Where the user's input enters: a control changed by the user (a click, a choice from a list,
// a key, a fader drag or step, a toolbar press, a menu choice, a picture click) as against a
// value the program sets.
//
// The kit raises a UserInput scope around the handlers of every mouse, key and wheel event
// delivered to a widget (and of every auto-repeat step of a fader whose track is held
// down, or of a button held down), in Application::notify, and around a menu item chosen from
// its open menu. The input's control is the control whose part the receiving widget is: a list's
// view and an up-down's arrows belong to the list and the up-down, and a drop-down list's open
// list (a window of its own) to the list. The test driver's user actions (formkit/testing.h)
// send the hand's events and raise no scope themselves. A value set from code (setValue,
// setListIndex, click() of a button) raises none: its handler runs with userInput() as it was
// around the code that set it.
//
// A modal form shown while an input is handled ends that input's claim: what the program does
// after the form closes is its own (a dialog closed unchanged changes nothing of the user's),
// while the user's inputs on the form's controls, and any later input, claim afresh. The spent
// input still ends where its handlers end (its pending actions run then).
//
// A message box or a modal form that shows while the user holds a mouse button down on a
// control ends the hold, as if the button were let go (detail::endHold): a fader held on its
// track or by its handle, or a button held down, takes no further step. What its steps before
// the box did stays.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace fk {

class UserInput {
 public:
  // `control`: the control the user works (a widget, a toolbar button, a menu item).
  explicit UserInput(const QObject* control);
  ~UserInput();
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;
};

// True while the handlers of a user's input run (and no modal form was shown since it began).
bool userInput();
// The control of the input being handled (the innermost); null when userInput() is false.
const QObject* userInputControl();
// Runs `action` once, when the input being handled ends (after its handlers, outside its
// scope): a second request of the same owner within one input is dropped. With no input being
// handled the action runs at once. An owner destroyed meanwhile (also by an earlier action of
// the same input), or being destroyed when it asks, drops its action.
void afterUserInput(const QObject* owner, std::function<void()> action);

namespace detail {
// Form::showModal: the inputs being handled end their claim.
void modalFormShown();
// A message box, input box, file dialog or modal form about to show: a mouse button held down
// on a control is let go (Application). A held fader or button stops repeating at once; the
// control gets the release where the hand is once the event that showed the box has been
// handled, after the box (its release handlers run then, once; a held button clicks nothing).
// The hand's own release of that button, when it comes (a modal box drops it), is dropped.
void endHold();
// A widget the user works as one control, whatever parts it is made of (a list and its view,
// an up-down and its arrows); no such control holds other controls of the form. The input on
// a part is its control's (Application); the layout check keeps such controls uncovered.
bool isControl(const QWidget* w);
}  // namespace detail

}  // namespace fk
