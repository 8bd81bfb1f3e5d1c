#include "DesktopSession.h"

#include <QSessionManager>

#include "ui/application/HandlerCall.h"

namespace brontal {

void DesktopSession::Install(QGuiApplication& app, std::function<void()> save) {
    // Qt sends the session manager the hint with the state it saves after
    // the commit, and a save that asks for no commit still asks for the state.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [save = std::move(save)](QSessionManager& manager) {
                         manager.setRestartHint(QSessionManager::RestartNever);
                         // The request comes from inside the session library's callback: an
                         // error must end at the dispatch, not unwind through it.
                         CallHandler(save);
                     });
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
}

}  // namespace brontal
