#include "ClockParts.h"

#include <functional>

#include "ui/dialog/QuietHours.h"
#include "ui/dialog/TForm2.h"

namespace brontal {

WindowPorts::WindowPorts(ClockServices services)
    : ClockGround(std::move(services)),
      presenter_(Form1_, pictures_.Image3.image()),
      ringingLook_(presenter_, pictures_.Image3.image()),
      placement_(Form1_),
      PopupMenu1_(&Form1_) {}

ClockParts::ClockParts(ClockServices services)
    : WindowPorts(std::move(services)),
      surfaces_{pictures_.Image1, pictures_.Image2, pictures_.Image3, pictures_.Image4, presenter_},
      engine_(state_, EnginePorts{services_.clock, placement_, services_.player, services_.notices, ringing_,
                                  services_.doNotDisturb != nullptr ? *services_.doNotDisturb : neverQuiet_, PopupMenu1_,
                                  services_.files, services_.charaFile, random_, services_.formats, surfaces_}),
      heartbeat_(engine_, services_.clock, Timer1_),
      settings_(services_.settingsPath, services_.zoom, state_, placement_, random_, services_.clock),
      screenChanges_(std::bind_front(&ClockEngine::BringOntoScreen, &engine_)),
      clockChange_(std::bind_front(&Heartbeat::clockWasSet, &heartbeat_)) {
    Form1_.attach(WindowParts{state_, engine_, PopupMenu1_, placement_, presenter_, heartbeat_, Timer1_,
                              services_.clock, services_.player, settings_});
    if (services_.awake != nullptr) ringing_.add(*services_.awake);
    ringing_.add(Form1_);
    ringing_.add(ringingLook_);
    pictures_.Image4.setFont(FrameFont(Form1_.logicalDpiY()));
    PopupMenu1_.onChosen = std::bind_front(&TForm1::menuCommand, &Form1_);
    PopupMenu1_.onSnooze = [this](int minutes) { engine_.Snooze(minutes); };
    PopupMenu1_.onOpacity = std::bind_front(&TForm1::setOpacityPercent, &Form1_);
    Form1_.setQuietHoursDialog([this] {
        QuietHours dialog(state_, state_.Zoom, &Form1_);
        dialog.exec();
    });
    // The dialog is made at its first opening, as a child of the window.
    Form1_.setForm2([this] { return new TForm2(state_, services_.player, services_.files, &Form1_); });
    heartbeat_.start();
}

}  // namespace brontal
