/*
 * Converts colour values to QColor and applies them to widgets. A value with the top bit set names
 * an entry of the application palette, picked by its low byte; any other value holds red, green
 * and blue in its three low bytes. The setters write the colour into several palette roles and
 * keep the value they were given in a widget property, so the getters return that value rather
 * than the resolved colour.
 */
#include "formkit/color.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace fk {
namespace {

QColor systemColor(VbColor c) {
  const QPalette pal = QApplication::palette();
  // Only the low byte picks the palette role; a byte not listed falls back to WindowText.
  switch (c & 0xFF) {
    case 0x05: return pal.color(QPalette::Base);
    case 0x08: return pal.color(QPalette::Text);
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x0F: return pal.color(QPalette::Button);
    case 0x10: return pal.color(QPalette::Dark);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Light);
    case 0x15: return pal.color(QPalette::Shadow);
    case 0x16: return pal.color(QPalette::Midlight);
    case 0x18: return pal.color(QPalette::ToolTipBase);
    case 0x17: return pal.color(QPalette::ToolTipText);
    default: return pal.color(QPalette::WindowText);
  }
}

constexpr const char* kFore = "fk_forecolor";
constexpr const char* kBack = "fk_backcolor";

}  // namespace

QColor toQColor(VbColor c) {
  if (c & 0x80000000u) return systemColor(c);
  // Red is the lowest byte, then green, then blue. For example, 0x00FF8000 gives red 0x00, green
  // 0x80 and blue 0xFF.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

VbColor fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

void setForeColor(QWidget* w, VbColor c) {
  QPalette pal = w->palette();
  QColor q = toQColor(c);
  // Labels, buttons and edit fields read their text colour from different roles, so all three are
  // set.
  pal.setColor(QPalette::WindowText, q);
  pal.setColor(QPalette::ButtonText, q);
  pal.setColor(QPalette::Text, q);
  w->setPalette(pal);
  w->setProperty(kFore, static_cast<qulonglong>(c));
}

VbColor foreColor(const QWidget* w) {
  QVariant v = w->property(kFore);
  // When no colour was set, the default system text colour of buttons is reported.
  return v.isValid() ? static_cast<VbColor>(v.toULongLong()) : syscolor::ButtonText;
}

void setBackColor(QWidget* w, VbColor c) {
  QPalette pal = w->palette();
  QColor q = toQColor(c);
  pal.setColor(QPalette::Window, q);
  pal.setColor(QPalette::Button, q);
  pal.setColor(QPalette::Base, q);
  w->setPalette(pal);
  // Without automatic fill, a plain widget would not paint its Window colour.
  w->setAutoFillBackground(true);
  w->setProperty(kBack, static_cast<qulonglong>(c));
}

VbColor backColor(const QWidget* w) {
  QVariant v = w->property(kBack);
  return v.isValid() ? static_cast<VbColor>(v.toULongLong()) : syscolor::ButtonFace;
}

}  // namespace fk
