// Shows the alarm and chime dialog, or the alarm's options, on its own, for looking at it.
//   dialog-demo [--zoom N] [--options]            opens it modally until it is closed
//   dialog-demo [--zoom N] [--options] FILE.png   saves a picture of its client area and quits
// Under a zoom that does not fit the screen, the dialog is drawn at the
// largest zoom that does, as in the clock.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/AlarmOptions.h"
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
    state.AlarmDays = brontal::kWeekdays;
    state.SnoozeMinutes = 10;
    state.AlarmVolume = 80;
    state.AlarmFadeSeconds = 30;
    bool options = false;
    QString out;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--zoom") && i + 1 < args.size())
            state.Zoom = args[++i].toInt();
        else if (args[i] == QLatin1String("--options"))
            options = true;
        else
            out = args[i];
    }
    SilentPlayer player;
    brontal::PosixFileProbe files;
    brontal::AlarmOptionValues values = brontal::AlarmOptionsOf(state);
    std::unique_ptr<QDialog> dialog;
    if (options)
        dialog = std::make_unique<brontal::AlarmOptions>(values, QString::fromStdString(state.AlarmFile), player,
                                                         state.Zoom, nullptr);
    else
        dialog = std::make_unique<brontal::TForm2>(state, player, files);
    // Its size, for a look at how it fits the screen.
    std::printf("%d x %d\n", dialog->width(), dialog->height());
    if (!out.isEmpty()) {
        QTimer::singleShot(200, dialog.get(), [&dialog, out] {
            dialog->grab().save(out);
            dialog->reject();
        });
    }
    dialog->exec();
    return 0;
}
