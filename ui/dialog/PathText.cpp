/*
 * Converts paths between stored bytes and shown text through Qt's file name encoding.
 */
#include "PathText.h"

#include <QFile>

namespace brontal {

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathBytes(const QString& text, const std::string& shownFrom) {
    // Bytes that did not decode would not come back from encoding their shown text.
    if (text == PathText(shownFrom)) return shownFrom;
    return QFile::encodeName(text).toStdString();
}

bool IsStorablePathText(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

}  // namespace brontal
