#include "screenkit/graphs/legend.h"

#include "formkit/canvas.h"
#include "screenkit/graphs/colours.h"

#include <array>

namespace screenkit::graphs {

namespace {
struct Tag {
  const char* text;
  fk::VbColor colour;
  int width;
  int x1, y1, x2, y2;  // box corners relative to the anchor
  int tx, ty;          // text position relative to the anchor
};

constexpr std::array<Tag, 8> kTags = {{
    {"H", kLegendColour, 2, -5, -5, 6, 6, -3, -7},
    {"L", kLegendColour, 1, -5, -5, 5, 5, -3, -7},
    {"50", kLegendColour, 1, -8, -5, 7, 5, -7, -7},
    {"80", kLegendColour, 2, -8, -5, 8, 6, -7, -7},
    {"A", kLegendLetterColour, 1, -5, -5, 5, 5, -3, -7},
    {"B", kLegendLetterColour, 1, -5, -5, 5, 5, -3, -7},
    {"C", kLegendLetterColour, 1, -5, -5, 5, 5, -3, -7},
    {"D", kLegendLetterColour, 1, -5, -5, 5, 5, -3, -7},
}};
}  // namespace

bool drawCurveLegend(fk::Canvas& picture, int x, int y, int code, std::optional<fk::VbColor> outline) {
  if (code < 0 || code >= static_cast<int>(kTags.size())) return false;
  const Tag& t = kTags[static_cast<size_t>(code)];
  int remembered = picture.drawWidth();
  picture.setForeColor(outline.value_or(t.colour));
  picture.setDrawWidth(t.width);
  picture.setFillColor(fk::syscolor::ButtonFace);
  picture.setFillStyle(fk::FillStyle::Solid);
  picture.box(x + t.x1, y + t.y1, x + t.x2, y + t.y2);
  picture.setForeColor(t.colour);
  picture.setFontSize(8);
  picture.printTagAt(x + t.tx, y + t.ty, QString::fromLatin1(t.text));
  picture.setDrawWidth(remembered);
  return true;
}

}  // namespace screenkit::graphs
