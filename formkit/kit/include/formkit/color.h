// Colours as the forms give them: 0x00BBGGRR, or a system colour 0x800000nn.
#pragma once

#include <cstdint>

class QColor;
class QWidget;

namespace fk {

using VbColor = std::uint32_t;

constexpr VbColor rgb(int r, int g, int b) {
  return static_cast<VbColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

namespace syscolor {
constexpr VbColor WindowBackground = 0x80000005;
constexpr VbColor WindowText = 0x80000008;
constexpr VbColor Highlight = 0x8000000D;
constexpr VbColor HighlightText = 0x8000000E;
constexpr VbColor ButtonFace = 0x8000000F;
constexpr VbColor ButtonShadow = 0x80000010;
constexpr VbColor GrayText = 0x80000011;
constexpr VbColor ButtonText = 0x80000012;
}  // namespace syscolor

QColor toQColor(VbColor c);
VbColor fromQColor(const QColor& c);

// Fore colour (text) and back colour of a control; read back as they were set.
void setForeColor(QWidget* w, VbColor c);
VbColor foreColor(const QWidget* w);
void setBackColor(QWidget* w, VbColor c);
VbColor backColor(const QWidget* w);

}  // namespace fk
