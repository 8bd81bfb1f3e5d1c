#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <algorithm>
#include <cstdio>
#include <deque>

#include "clock/ProgramLine.h"
#include "ui/ports/ZoomStyle.h"
#include "ui/ports/ZoomedFont.h"

namespace brontal {
namespace {

bool gErrorsAtOnce = false;
std::deque<QString> gWaiting;  // errors whose boxes are still to come, oldest first
bool gShowing = false;         // a box of the waiting ones is open
QString gShown;                // the message of that box
int gBoxZoom = 1;

void ShowBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Application::Title(), message + QLatin1Char('.'), QMessageBox::Ok);
    // Its margins and frames too; its icon keeps the size of the largest
    // picture the style has of it.
    ZoomStyle style(gBoxZoom);
    if (gBoxZoom != 1) {
        box.setFont(ZoomedFont(QApplication::font(&box), gBoxZoom));
        style.applyTo(box);
    }
    box.exec();
}

// The box's message as one of the program's lines (ProgramLine.h).
void WriteErrorLine(const QString& message) { WriteProgramLine(message.toStdString()); }

}  // namespace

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
    return true;
}

QString TitleFromExecutable(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName().toLower();
    return base.isEmpty() ? base : base.left(1).toUpper() + base.mid(1);
}

QString Application::Title() { return TitleFromExecutable(QCoreApplication::applicationFilePath()); }

void Application::ShowError(const std::exception& error) { ShowError(QString::fromUtf8(error.what())); }

void Application::ShowError(const QString& message) {
    WriteErrorLine(message);
    if (gErrorsAtOnce) {
        ShowBox(message);
        return;
    }
    // An error that repeats (a chime file that fails every hour) waits once.
    if ((gShowing && message == gShown) || std::find(gWaiting.begin(), gWaiting.end(), message) != gWaiting.end())
        return;
    gWaiting.push_back(message);
    if (gShowing || gWaiting.size() > 1) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), ShowWaiting, Qt::QueuedConnection);
}

// One box at a time, in the order of the errors: errors raised while one is
// open wait for it to close.
void Application::ShowWaiting() {
    gShowing = true;
    while (!gWaiting.empty() && !gErrorsAtOnce) {
        gShown = gWaiting.front();
        gWaiting.pop_front();
        ShowBox(gShown);
    }
    gShowing = false;
    gShown.clear();
}

void Application::SetBoxZoom(int zoom) { gBoxZoom = zoom; }

void Application::ShowErrorsAtOnce() {
    gErrorsAtOnce = true;
    gWaiting.clear();
}

}  // namespace brontal
