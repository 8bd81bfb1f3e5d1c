#pragma once
// Qt's own translations for the desktop's language, so that the standard
// dialogs (the file chooser, the buttons of the message boxes) speak it. The
// program's own captions are fixed texts and never pass through a translator.
class QCoreApplication;

namespace brontal {

// Installs Qt's translation of its own texts for the user's languages, when
// one is installed; otherwise Qt keeps its English texts.
void LoadQtTranslations(QCoreApplication& app);

}  // namespace brontal
