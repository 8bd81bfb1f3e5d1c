#pragma once
// Writes a picture as an XPM map that compiles as a C++ array, the form in
// which the clock carries its pictures. Fully transparent pixels become None.
#include <QImage>
#include <QString>

namespace artgen {

// The text of the map; `name` is the array name, `note` a comment line.
QString XpmText(const QImage& image, const QString& name, const QString& note);

}  // namespace artgen
