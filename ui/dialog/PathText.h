#pragma once
// Paths are bytes; the dialog's boxes show them as text in the locale's
// encoding. A box whose text was not edited gives back the very bytes it was
// shown from, so a stored path that is no valid text in the locale survives
// a visit to the dialog unchanged.
#include <QString>
#include <string>

namespace brontal {

QString PathText(const std::string& path);
std::string PathBytes(const QString& text, const std::string& shownFrom);

// Whether the settings file can hold the path: no line break and no NUL.
bool IsStorablePathText(const QString& text);

}  // namespace brontal
