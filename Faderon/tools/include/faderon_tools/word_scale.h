// A label of words spaced out with blanks to stand over (or under) other things: a scale of
// list columns or chart bars. Drawn as it stands, the words drift from their places with the
// font; with a WordScale each word is drawn centred where the caller places it.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace faderon::tools {

class WordScale : public QObject {
 public:
  // Centre of word `index` (from 0) in the label's pixels; none: the word is left out.
  using Place = std::function<std::optional<double>(int index, const QString& word)>;

  // Installs the scale on the label (replacing one it has); an empty place draws the text as
  // the label does.
  static WordScale* install(QLabel* label, Place place) {
    WordScale* scale = of(label);
    if (!scale) {
      scale = new WordScale(label);
      label->installEventFilter(scale);
    }
    scale->place_ = std::move(place);
    label->update();
    return scale;
  }
  static WordScale* of(QLabel* label) {
    return static_cast<WordScale*>(label->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !place_) return false;
    auto* label = static_cast<QLabel*>(o);
    QPainter p(label);
    p.setFont(label->font());
    p.setPen(label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect();
    int index = 0;
    for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const std::optional<double> centre = place_(index++, word);
      if (!centre) continue;
      const int w = fm.horizontalAdvance(word);
      const int x = std::clamp(static_cast<int>(std::lround(*centre - w / 2.0)), room.left(),
                               std::max(room.left(), room.right() + 1 - w));
      p.drawText(QRect(x, room.top(), w, room.height()), static_cast<int>(Qt::AlignLeft | (label->alignment() & Qt::AlignVertical_Mask)), word);
    }
    return true;
  }

 private:
  static constexpr const char* kName = "fkWordScale";
  explicit WordScale(QLabel* label) : QObject(label) { setObjectName(QLatin1String(kName)); }
  Place place_;
};

}  // namespace faderon::tools
