// The pictures of the fitting screens' toolbar keys: the desktop's icon theme where it has a
// matching picture, else one drawn here (program keys with their number, the sides in the side
// colours, symbols for open, save, read, load, lock and exit).
#pragma once

#include <QIcon>
#include <QString>

namespace screenkit {

QIcon toolbarPicture(const QString& key);

}  // namespace screenkit
