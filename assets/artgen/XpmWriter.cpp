/*
 * Turns an image into the C source of an XPM array. It counts the colours, gives each a key of one
 * common width, then writes the header, the colour lines and the rows. The counting and the rows
 * both pass pixels through colourOf, so each row lookup finds a key.
 */
#include "XpmWriter.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace artgen {
namespace {

// Printable characters that need no escaping inside a C string.
const QString kKeys = QStringLiteral(
    ".#+@$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ`");

// Two-character keys are the index written in base n, here 91: index 93 gives digits 1 and 2,
// hence "#+".
QString Key(int index, int perPixel) {
    const int n = static_cast<int>(kKeys.size());
    if (perPixel == 1) return kKeys.mid(index, 1);
    return QString(kKeys[index / n]) + kKeys[index % n];
}

}  // namespace

QString XpmText(const QImage& source, const QString& name, const QString& note) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Transparent pixels collapse to one value whatever colour they carry; the rest become opaque,
    // so 0 stands for None alone.
    const auto colourOf = [](QRgb p) { return qAlpha(p) == 0 ? QRgb{0} : (p | 0xFF000000u); };

    // Colours by frequency, most used first, so the map is easy to read.
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[colourOf(image.pixel(x, y))];
    std::vector<std::pair<QRgb, int>> colours(count.keyValueBegin(), count.keyValueEnd());
    // Equal counts are ordered by colour value, since QHash iteration order is not fixed and the
    // same image should give the same text.
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const int perPixel = colours.size() <= static_cast<std::size_t>(kKeys.size()) ? 1 : 2;
    QHash<QRgb, QString> keys;
    for (std::size_t i = 0; i < colours.size(); ++i) keys[colours[i].first] = Key(static_cast<int>(i), perPixel);

    QStringList out;
    out << QStringLiteral("/* XPM */") << QStringLiteral("/* %1 */").arg(note)
        << QStringLiteral("static const char* const %1[] = {").arg(name)
        << QStringLiteral("\"%1 %2 %3 %4\",").arg(image.width()).arg(image.height()).arg(colours.size()).arg(perPixel);
    for (const auto& [rgb, n] : colours) {
        const QString value = rgb == 0 ? QStringLiteral("None")
                                       : QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
        out << QStringLiteral("\"%1 c %2\",").arg(keys[rgb], value);
    }
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) row += keys[colourOf(image.pixel(x, y))];
        // Both values go in through one arg call because a row may itself contain "%1" or "%2", as
        // these characters are keys. Chained calls would replace them inside the row.
        out << QStringLiteral("\"%1\"%2").arg(row, y + 1 < image.height() ? "," : "");
    }
    // The empty last entry makes join end the text with a newline.
    out << QStringLiteral("};") << QString();
    return out.join(QLatin1Char('\n'));
}

}  // namespace artgen
