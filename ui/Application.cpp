/*
 * Turns whatever an event handler throws into a modal error box. notify() catches it and calls
 * ShowError(), whose overloads meet in the one taking a QString; that one returns only when the
 * box is closed, so the failed event stays on the stack until then.
 */
#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>

namespace brontal {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(Title());
    setQuitOnLastWindowClosed(true);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
    // The event counts as handled after an error.
    return true;
}

QString TitleFromExecutable(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName().toLower();
    // "/opt/My.Clock.bin" gives "My.clock": only the last suffix goes.
    return base.isEmpty() ? base : base.left(1).toUpper() + base.mid(1);
}

QString Application::Title() { return TitleFromExecutable(QCoreApplication::applicationFilePath()); }

void Application::ShowError(const std::exception& error) { ShowError(QString::fromUtf8(error.what())); }

void Application::ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Title(), message + QLatin1Char('.'), QMessageBox::Ok);
    box.exec();
}

}  // namespace brontal
