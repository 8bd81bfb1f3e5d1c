// A Qt program on the X display with a precise one-second timer whose
// callback does nothing: what Qt's event loop adds to one wakeup a second.
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(1000);
    return app.exec();
}
