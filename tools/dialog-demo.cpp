// Shows the alarm and chime dialog on its own, for looking at it.
//   dialog-demo            opens it modally until it is closed
//   dialog-demo FILE.png   saves a picture of its client area and quits
#include <QApplication>
#include <QTimer>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/TForm2.h"

namespace {

struct SilentPlayer final : brontal::Player {
    void setFileName(const std::string&) override {}
    void open() override {}
    void openAlarmTone() override {}
    void play(const brontal::PlayStyle&) override {}
    void close() override {}
    bool isPlaying() override { return false; }
    void stop() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brontal::ClockState state;
    state.AlarmOn = 1;
    state.ChimeOn = 1;
    state.AlarmHour = 7;
    state.AlarmMinute = 30;
    state.AlarmFile = "/home/user/音效/鬧鐘.wav";
    state.ChimeFile = "/home/user/音效/報時.wav";
    SilentPlayer player;
    brontal::PosixFileProbe files;
    brontal::TForm2 form(state, player, files);
    if (argc > 1) {
        const QString out = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(200, &form, [&form, out] {
            form.grab().save(out);
            form.reject();
        });
    }
    form.exec();
    return 0;
}
