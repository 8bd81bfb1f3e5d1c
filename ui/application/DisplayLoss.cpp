#include "DisplayLoss.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "clock/ProgramLine.h"

namespace brontal {
namespace {

QtMessageHandler gPrevious = nullptr;
std::function<int()> gEnding;

bool IsDisplayLoss(QtMsgType type, const QString& message) {
    // Qt's xcb platform: "The X11 connection broke (error %d). Did the X11
    // server die?" and "The X11 connection broke: %s (code %d)".
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (gPrevious != nullptr) gPrevious(type, context, message);
    // The user-interface thread reports the loss; the ending belongs to it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!IsDisplayLoss(type, message) || app == nullptr || QThread::currentThread() != app->thread()) return;
    auto ending = std::move(gEnding);
    gEnding = nullptr;
    int status = 0;
    try {
        if (ending) status = ending();
    } catch (const std::exception& error) {
        WriteProgramLine(error.what());
        status = 1;
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

void DisplayLoss::Install(std::function<int()> ending) {
    gEnding = std::move(ending);
    if (gPrevious == nullptr) gPrevious = qInstallMessageHandler(Handler);
}

}  // namespace brontal
