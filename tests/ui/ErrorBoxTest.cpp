// The error boxes of the application object: one at a time, in the order of
// the errors, those raised while one is open after it.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application/Application.h"

namespace brontal {
namespace {

TEST(ErrorBox, BoxesComeOneAtATimeOldestFirst) {
    std::vector<std::string> seen;  // the boxes' texts, in the order they came up
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        seen.push_back(box->text().toStdString());
        // An error of a tick that runs while the first box is open.
        if (seen.size() == 1) Application::ShowError(QStringLiteral("fourth"));
        box->accept();
    });
    answer.start();
    // Three errors before the first box comes up, as of one handler.
    QTimer::singleShot(0, [] {
        Application::ShowError(QStringLiteral("first"));
        Application::ShowError(QStringLiteral("second"));
        Application::ShowError(QStringLiteral("third"));
        Application::ShowError(QStringLiteral("second"));  // waiting already: no second box
    });
    const QDeadlineTimer deadline(10000);
    while (seen.size() < 4 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Any box beyond the four would come up at once after the last one.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"first.", "second.", "third.", "fourth."}));
}

}  // namespace
}  // namespace brontal
