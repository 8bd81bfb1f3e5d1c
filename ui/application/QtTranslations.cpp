#include "QtTranslations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brontal {

void LoadQtTranslations(QCoreApplication& app) { LoadQtTranslations(app, QLocale::system()); }

void LoadQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // The dialog and the menu keep their one layout: a right-to-left
    // language's translation would otherwise mirror them.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Only the base module's catalogue: the dialogs and boxes are all its own,
    // and the catalogue "qt" would pull in those of modules the clock never loads.
    auto* translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace brontal
