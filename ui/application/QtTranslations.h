#pragma once
// Qt's own translations for the desktop's language, so that the standard
// dialogs (the file chooser, the buttons of the message boxes) speak it. The
// program's own captions are fixed texts and never pass through a translator.
class QCoreApplication;
class QLocale;

namespace brontal {

// Installs Qt's translation of its own texts for the user's languages, when
// one is installed; otherwise Qt keeps its English texts. The layout stays
// left to right in every language.
void LoadQtTranslations(QCoreApplication& app);
// The same for the languages of a given locale.
void LoadQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace brontal
