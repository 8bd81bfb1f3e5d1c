#pragma once
// The clock window and its parts over fakes, with its settings file in a temporary folder,
// and a catcher for the error boxes the application shows.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"
#include "ui/program/ClockParts.h"
#include "ui/application/HandlerCall.h"

namespace brontal::test {

// Reads the message boxes that come up while it lives, pressing OK on each.
class ErrorBoxes {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QFont font;
    };

    ErrorBoxes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->font()});
            box->accept();
        });
        timer_.start();
    }

    std::vector<Box> seen;

private:
    QTimer timer_;
};

struct WindowRig {
    TempDir folder;
    FakeClock clock;
    FakePlayer player;
    FakeNotices notices;
    FakeFiles files;
    FakeCharaFile charaFile;
    FixedFormats formats;
    std::string settingsPath = folder.file("Brontal.ini");
    std::optional<int> givenZoom;  // as by the command line
    ClockParts parts{ClockServices{clock, player, notices, files, charaFile, formats, nullptr, settingsPath, givenZoom}};
    TForm1& form = parts.Form1();

    // The tests run the ticks by hand, at the times they set.
    explicit WindowRig(std::optional<int> zoom = std::nullopt) : givenZoom(zoom) {
        clock.set(10, 20, 30);
        form.heartbeat().stop();
    }

    void writeSettings(const std::string& body) const { std::ofstream(settingsPath) << "[Brontal]\n" << body; }

    // Runs the window's creation as the program does.
    void create() {
        CallHandler([this] { form.FormCreate(); });
    }
};

// Lets queued menu commands and other posted events run.
inline void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace brontal::test
