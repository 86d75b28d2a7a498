// The application object of the window programs and the faces their forms are laid out with.
#pragma once

#include <QApplication>
#include <QFont>
#include <QString>

namespace fk {

// A face forms name and the installed family drawn for it on every machine.
struct Face {
  const char* name;     // as forms name it ("Courier New")
  const char* family;   // the installed family ("Liberation Mono")
  const char* package;  // the Debian package that installs it
};

// The forms' default face: every control takes it unless it names another.
inline constexpr Face kFormFace{"", "DejaVu Sans", "fonts-dejavu-core"};
inline constexpr double kFormPoints = 9;
// The fixed-pitch face (hex fields).
inline constexpr Face kFixedFace{"", "DejaVu Sans Mono", "fonts-dejavu-core"};
// The faces forms name, each with its stand-in: metric-compatible where a free one exists,
// else the face the layouts were drawn with.
inline constexpr Face kNamedFaces[] = {
    {"Courier New", "Liberation Mono", "fonts-liberation"},
    {"Arial", "Liberation Sans", "fonts-liberation"},
    {"Times New Roman", "Liberation Serif", "fonts-liberation"},
    {"MS Sans Serif", "DejaVu Sans", "fonts-dejavu-core"},
    {"Verdana", "DejaVu Sans", "fonts-dejavu-core"},
};

// The family to ask for when a form names `name`: its stand-in, or `name` itself when the kit
// knows no stand-in (letter case does not matter).
QString faceFamily(const QString& name);

// The forms' default font and the fixed-pitch font, in the kit's faces.
QFont formFont();
QFont fixedFont();

// Makes the kit's faces the ones drawn, whatever else the machine has: the default font, and
// each named face substituted by its stand-in. Idempotent; Application and
// ensureApplication() call it.
void pinFaces();

// Empty when `font` is drawn in the face the kit asks for; else one line naming the face drawn
// and the package that installs the one asked for.
QString faceFault(const QFont& font);

// The application object of each window program: a QApplication with the kit's faces pinned.
// Every mouse, key and wheel event delivered to a widget is handled as the user's input
// (formkit/input.h).
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  bool deliver(QObject* receiver, QEvent* event);
};

}  // namespace fk
