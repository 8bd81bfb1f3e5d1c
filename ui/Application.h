#pragma once
// The application object. Every event passes through notify(), so this is the
// one place where an error raised in a handler (a timer tick, a menu command, a
// button) is caught: it ends that handler and is shown in an error box, and
// the program goes on with the next event.
#include <QApplication>
#include <QString>
#include <exception>

namespace brontal {

class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The caption of the error box: the executable's name without extension,
    // first letter upper case, the rest lower case ("Brontal").
    static QString Title();
    // Shows the message of an error with a full stop, the error icon and one
    // OK button. Safe to call from any handler, also while another box is up.
    static void ShowError(const std::exception& error);
    static void ShowError(const QString& message);
};

// The title rule on its own, for a given executable path.
QString TitleFromExecutable(const QString& path);

}  // namespace brontal
