// The faces forms are drawn in, and the layout check's word when another face is drawn.
#include "formkit/canvas.h"
#include "kit_test.h"

#include <QFontInfo>

#include <memory>

namespace {

class FaceTest : public KitTest {};

// Each face a form names is drawn in its stand-in, whatever else the machine has; so is the
// default face, at its size.
TEST_F(FaceTest, NamedFacesDrawnInTheirStandIns) {
  fk::Form f("F");
  auto* label = new fk::Label(&f, "lblText", "8000");
  EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), fk::kFormFace.family);
  EXPECT_EQ(label->font().pointSizeF(), fk::kFormPoints);
  EXPECT_EQ(QFontInfo(fk::fixedFont()).family().toStdString(), fk::kFixedFace.family);
  auto* picture = new fk::Canvas(&f, "picGraph");
  for (const fk::Face& face : fk::kNamedFaces) {
    SCOPED_TRACE(face.name);
    fk::setFont(label, QString::fromLatin1(face.name).toLower(), 11.25, true);
    EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), face.family);
    EXPECT_EQ(fk::faceFault(label->font()).toStdString(), "");
    picture->setFontName(QString::fromLatin1(face.name));
    EXPECT_EQ(QFontInfo(picture->drawFont()).family().toStdString(), face.family);
    // A font made elsewhere with the name is drawn in the stand-in too.
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(face.name))).family().toStdString(), face.family);
  }
  EXPECT_EQ(fk::faceFault(&f).toStdString(), "");
}

// Texts measured in a face the layout is not drawn for: one line for the face, not a list of
// texts that do not fit.
TEST_F(FaceTest, LayoutCheckInAnotherFaceIsOneLine) {
  auto f = std::make_unique<fk::Form>("F");
  fk::place(f.get(), 0, 0, 4500, 3600);
  for (int i = 0; i < 3; ++i) {
    auto* label = new fk::Label(f.get(), "lblFreq", "8000 Hz", i);
    fk::place(label, 100 + 600 * i, 100, 300, 200);
    if (i == 1) fk::setFont(label, "No Such Face", 8.25);
  }
  f->show();
  fk::processEvents();
  const QString line = QStringLiteral("font: \"No Such Face\" is drawn in \"%1\": the kit has no face for it")
                           .arg(QFontInfo(f->findChildren<fk::Label*>()[1]->font()).family());
  EXPECT_EQ(fk::faceFault(f.get()).toStdString(), line.toStdString());
  EXPECT_EQ(fk::layoutFaults(f.get()).join("|").toStdString(), line.toStdString());
  EXPECT_EQ(fk::clippedControls(f.get()).join("|").toStdString(), line.toStdString());
  f->unload();
}

}  // namespace
