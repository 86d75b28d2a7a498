// Real modal boxes in tests, shown as the program shows them and answered by the hand.
//
// While a RealBoxes lives, message boxes, input boxes and file dialogs are the program's own
// (WindowResponder), shown also on the offscreen platform, and a modal form shows with no test
// driver, as in the program. Every modal window that shows is answered by the hand through the
// window system's entry (QTest on the box's QWindow, as a desktop delivers input): a click on
// one of its buttons where the button stands in the box's window, or a key pressed and
// released on its window (Qt gives it to the box's focus), at once or after a while. Meanwhile
// the box blocks the program's other windows as it does for the user: the hand's input on them
// is dropped.
//
//   fk::RealBoxes boxes;                     // each box: its default button clicked at once
//   boxes.answer({fk::RealBoxes::By::Key, Qt::Key_Escape, {}, 300});  // Escape after 300 ms
//   boxes.onShown = [&](QWidget*) {          // the box is up: the hand lets go of the fader
//     QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at);  // (Qt drops it)
//   };
//   QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at);  // returns once answered
//   EXPECT_EQ(boxes.shown(), 1);
//   EXPECT_EQ(boxes.unanswered(), 0);        // the hand's answer closed every box
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>

class QWidget;

namespace fk {

class Responder;

class RealBoxes : public QObject {
 public:
  enum class By { Click, Key };
  struct Answer {
    By by = By::Click;
    int key = Qt::Key_Return;  // By::Key: the key pressed and released on the box's window
    // By::Click: the text of the button clicked ("&" marks ignored, letter case too); empty:
    // the box's default button (a message box), its accepting button (an input box, a file
    // dialog), else its first button.
    QString button;
    int afterMs = 0;  // how long the box stays up before the hand answers
  };

  RealBoxes();
  ~RealBoxes() override;
  RealBoxes(const RealBoxes&) = delete;
  RealBoxes& operator=(const RealBoxes&) = delete;

  // How the hand answers the boxes from now on.
  void answer(Answer a) { answer_ = std::move(a); }
  // Runs once a box is up (shown, the other windows blocked), before the hand answers it.
  std::function<void(QWidget* box)> onShown;

  // The modal windows shown so far, and their titles.
  int shown() const { return shown_; }
  const QStringList& titles() const { return titles_; }
  // Boxes still up after the hand's answer (or with no button to click): each is a fault of
  // the program; the box was then closed, so the test goes on.
  int unanswered() const { return unanswered_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void up(QWidget* box);
  void answerNow(QWidget* box, const Answer& a);

  Answer answer_;
  int shown_ = 0;
  int unanswered_ = 0;
  QStringList titles_;
  std::shared_ptr<Responder> previous_;
};

}  // namespace fk
