// The parts of a fitting screen that are data: its toolbar buttons, its menus and its status
// panels. A screen describes them in tables and the kit builds them.
#pragma once

#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace screenkit {

struct ToolDef {
  QString key;  // empty: a separator
  QString toolTip;
  fk::ToolStyle style = fk::ToolStyle::Plain;
  bool visible = true;
  QString imageKey = {};  // empty: the key's own picture; "-": no picture
};

// A menu item presses the toolbar button of the given index (0: the item does nothing,
// e.g. a separator).
struct MenuItemDef {
  QString caption;
  int button = 0;
};
struct MenuDef {
  QString name;     // e.g. "mnufile"
  QString caption;  // e.g. "&File"
  std::vector<MenuItemDef> items;  // item index = position
};

// A label with its caption, placed in twips (index: its place in a control array, -1: none).
fk::Label* label(QWidget* parent, const QString& name, const QString& caption, double l, double t,
                 double w, double h, int index = -1);

// A fader of min to max with a scale mark per value, and an option button, placed in twips.
fk::Fader* placedFader(QWidget* parent, const QString& name, Qt::Orientation o, int index, double l, double t,
                       double w, double h, int min, int max);
// An option button's height: its caption's line, and no more than the closest rows of options
// on the screens (245 twips apart), so that no option lies over its neighbour.
inline constexpr double kOptionHeight = 240;
fk::OptionButton* placedOption(QWidget* parent, const QString& name, const QString& caption, int index, double l,
                               double t, double w);
// A scale under a horizontal fader: caption k (named `name`, index k) names the fader's mark at
// value k x stride from its left end, its number (the text before a blank) centred on that
// mark and a unit after it trailing ("30 dB"), its top at t (twips in the parent), in `points`
// (0: the parent's type); each caption is tied to its mark (fk::tieToMark) and as wide as its
// text.
std::vector<fk::Label*> scaleUnder(QWidget* parent, const QString& name, const QStringList& texts,
                                   const fk::Fader* fader, double t, int stride = 1, double points = 0);

// A scale beside a vertical fader: caption k (named `name`, index k) level with the thumb at
// value k x stride from the fader's top end and tied to that mark (fk::tieToMark),
// right-aligned in the column l to l + w so that the values line up, all in one type: `points`
// (0: the parent's), smaller only where the captions' pitch asks, down to kScaleMinPoints.
inline constexpr double kScaleMinPoints = 6.75;
std::vector<fk::Label*> scaleBeside(QWidget* parent, const QString& name, const QStringList& texts,
                                    fk::Fader* fader, double l, double w, int stride = 1, double points = 0);

// Builds the keyed toolbar `Toolbar1` with pictures drawn for every key.
fk::Toolbar* buildToolbar(fk::Form* form, const std::vector<ToolDef>& buttons);
// Builds the status bar `StatusBar1` with panels of the given widths (twips).
fk::StatusBar* buildStatusBar(fk::Form* form, const std::vector<double>& widths);

// The toolbar and menus shared by the fitting screens with the full set of keys.
const std::vector<ToolDef>& standardToolbar();
const std::vector<MenuDef>& standardMenus();

}  // namespace screenkit
