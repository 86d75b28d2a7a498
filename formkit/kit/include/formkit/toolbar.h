// The keyed toolbar, its image list, and the status bar with panels.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QHBoxLayout;

namespace fk {

// Pictures by key.
class ImageList {
 public:
  void add(const QString& key, const QIcon& icon) { icons_[key] = icon; }
  // A plain picture drawn with a short text, for buttons that have no image file.
  void addGlyph(const QString& key, const QString& text, const QColor& color);
  bool contains(const QString& key) const { return icons_.count(key) != 0; }
  QIcon icon(const QString& key) const;

 private:
  std::map<QString, QIcon> icons_;
};

enum class ToolStyle {
  Plain,        // a click changes no pressed state: the screen sets it with setValue()
  Check,        // a click toggles the pressed state
  ButtonGroup,  // a click presses it and releases the other buttons of its group
  Separator,
  Placeholder,  // an empty gap in which the screen puts a control of its own
};

class Toolbar;

class ToolbarButton : public QToolButton {
 public:
  QString key() const { return key_; }
  int index() const { return index_; }  // from 1, in toolbar order
  ToolStyle style() const { return style_; }
  // Pressed state. Setting it runs no handler.
  bool value() const { return isChecked(); }
  void setValue(bool pressed) { setChecked(pressed); }
  QString imageKey() const { return imageKey_; }
  void setImageKey(const QString& key);
  void setCaption(const QString& caption);

 protected:
  void nextCheckState() override;

 private:
  friend class Toolbar;
  ToolbarButton(Toolbar* bar, const QString& key, ToolStyle style, int index);
  Toolbar* bar_;
  QString key_;
  QString imageKey_;
  ToolStyle style_;
  int index_;
};

// Aligned to the top of its container, across its whole width.
class Toolbar : public QWidget {
 public:
  Toolbar(QWidget* parent, const QString& name);

  ToolbarButton* addButton(const QString& key, const QString& toolTip,
                           const QString& imageKey = {}, ToolStyle style = ToolStyle::Plain);
  ToolbarButton* addSeparator();
  // A gap of the given width in twips for a control of the screen.
  ToolbarButton* addPlaceholder(const QString& key, double widthTwips);
  int buttonCount() const { return static_cast<int>(buttons_.size()); }
  ToolbarButton* button(int index) const;            // from 1; nullptr when out of range
  ToolbarButton* button(const QString& key) const;   // nullptr when no button has that key
  void setImageList(const ImageList& images);
  const ImageList& imageList() const { return images_; }
  std::function<void(ToolbarButton*)> onButtonClick;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class ToolbarButton;
  void releaseGroupOf(ToolbarButton* b);
  void fit();
  QHBoxLayout* layout_;
  std::vector<ToolbarButton*> buttons_;
  ImageList images_;
};

// What a panel shows: its text, or the current date or time (kept up to date).
enum class PanelStyle { Text, Date, Time };

class StatusPanel : public QLabel {
 public:
  using QLabel::QLabel;
  PanelStyle style() const { return style_; }
  void setStyle(PanelStyle style);

 private:
  void refresh();
  PanelStyle style_ = PanelStyle::Text;
  class QTimer* timer_ = nullptr;
};

// Aligned to the bottom of its container, across its whole width. Panels from 1.
class StatusBar : public QWidget {
 public:
  StatusBar(QWidget* parent, const QString& name);
  StatusPanel* addPanel(double widthTwips, const QString& text = {});
  StatusPanel* addPanel(double widthTwips, PanelStyle style);
  int panelCount() const { return static_cast<int>(panels_.size()); }
  StatusPanel* panel(int index) const;  // nullptr when out of range
  // Panel `index` takes the width the other panels leave (never less than its own).
  void setSpring(int index);
  QString text(int index) const;
  void setText(int index, const QString& text);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fit();
  QHBoxLayout* layout_;
  std::vector<StatusPanel*> panels_;
};

}  // namespace fk
