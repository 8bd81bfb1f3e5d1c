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

    // Reports an error: its message goes at once as one line to the standard
    // error output, where a desktop session's log keeps it, and into an error
    // box with a full stop, the error icon and one OK button.
    //
    // While the event loop runs, or is still to run, the box comes up as an
    // event of its own once the handler that failed has returned. A box opened
    // inside a timer's handler would hold that timer until it is closed, and
    // the clock behind it would stop; opened afterwards, it runs a modal loop
    // that keeps delivering the ticks. Boxes come one at a time, in the order
    // of the errors: those of errors raised while one is open come after it.
    // An error whose box is open or waiting gets no second box; its line is
    // written all the same.
    static void ShowError(const std::exception& error);
    static void ShowError(const QString& message);

    // The event loop has ended: from now on a box comes up at once, within
    // the handler that failed. Boxes still waiting for their turn are dropped;
    // their lines are on the standard error output already.
    static void ShowErrorsAtOnce();

    // The error boxes' texts and icon `zoom` times their size, as the zoomed
    // clock's own windows.
    static void SetBoxZoom(int zoom);

private:
    static void ShowWaiting();
};

// The title rule on its own, for a given executable path.
QString TitleFromExecutable(const QString& path);

}  // namespace brontal
