#include "ClockEngine.h"

#include "ClockError.h"
#include "RandomPick.h"
#include "Roster.h"
#include "Screens.h"

namespace brontal {
void ClockEngine::Timer1Timer() {
    const LocalTime t = ports_.clock.now();
    std::exception_ptr charaFailure;
    if (t.second != state_.ShownSecond) {
        state_.ShownSecond = t.second;
        const bool topOfHour = t.minute == 0 && t.second == 0;
        if (state_.RandomChara && topOfHour) state_.Chara = RandomPick(state_.Chara, ports_.random);
        charaFailure = TrySelectChara();
        try {
            frames_.ComposeFrame(state_, ports_.surfaces, ports_.formats, t);
            SoundIfDue(state_.ChimeOn && topOfHour, state_.ChimeFile);
            SoundIfDue(state_.AlarmOn && t.hour == state_.AlarmHour && t.minute == state_.AlarmMinute && t.second == 0,
                       state_.AlarmFile);
        } catch (...) {
            // The player's error ends the tick here; a write failure of the
            // same tick is then still unreported and comes up next second.
            if (charaFailure) charaFailureReported_ = false;
            throw;
        }
    }
    if (state_.Floating) FloatStep();
    if (charaFailure) std::rethrow_exception(charaFailure);
}

void ClockEngine::SoundIfDue(bool due, const std::string& file) {
    if (!due || !ports_.files.isRegularFile(file)) return;
    ports_.player.setFileName(file);
    ports_.player.open();
    ports_.player.play();
}

void ClockEngine::FormPaint() {
    state_.ShownSecond = static_cast<std::uint16_t>(state_.ShownSecond + 5);
    frames_.composeWholeNext();
}

std::exception_ptr ClockEngine::TrySelectChara() {
    try {
        ports_.charaFile.write(state_.Chara);
    } catch (const WriteError&) {
        if (charaFailureReported_) return nullptr;
        charaFailureReported_ = true;
        return std::current_exception();
    }
    charaFailureReported_ = false;
    for (const auto& c : kRoster) ports_.ticks.setChecked(c.item, false);
    if (const Character* current = FindCharacter(state_.Chara)) ports_.ticks.setChecked(current->item, true);
    return nullptr;
}

void ClockEngine::SelectChara() {
    if (auto failure = TrySelectChara()) std::rethrow_exception(failure);
}

void ClockEngine::ChooseCharacter(MenuItem item) {
    const Character* chosen = CharacterOfItem(item);
    if (chosen == nullptr) return;
    state_.Chara = chosen->index;
    SelectChara();
}

void ClockEngine::K19Click() {
    state_.Floating ^= 1;
    ports_.ticks.setChecked(MenuItem::K19, state_.Floating != 0);
    if (!state_.Floating) return;
    Point p = ports_.window.position();
    const Rect screen = ScreenOfWindow(ports_.window.screens(), p, windowSize_);
    const int w = windowSize_.width;
    const int h = windowSize_.height;
    if (p.x < screen.x) p.x = screen.x + 5;
    if (p.x > screen.x + screen.width - w) p.x = screen.x + screen.width - w - 5;
    if (p.y < screen.y) p.y = screen.y + 5;
    if (p.y > screen.y + screen.height - h) p.y = screen.y + screen.height - h - 7;
    ports_.window.moveTo(p);
    state_.DriftX = ports_.random.below(2) == 1 ? 1 : -1;
    state_.DriftY = ports_.random.below(2) == 1 ? 1 : -1;
}

void ClockEngine::FloatStep() {
    Point p = ports_.window.position();
    const Rect screen = ScreenOfWindow(ports_.window.screens(), p, windowSize_);
    const int w = windowSize_.width;
    const int h = windowSize_.height;
    if (p.y + state_.DriftY < screen.y) {
        state_.DriftY = -state_.DriftY;
        p.y = screen.y + 1;
    }
    if (p.y + state_.DriftY > screen.y + screen.height - h) {
        state_.DriftY = -state_.DriftY;
        p.y = screen.y + screen.height - h - 1;
    }
    if (p.x + state_.DriftX < screen.x) {
        state_.DriftX = -state_.DriftX;
        p.x = screen.x + 1;
    }
    if (p.x + state_.DriftX > screen.x + screen.width - w) {
        state_.DriftX = -state_.DriftX;
        p.x = screen.x + screen.width - w - 1;
    }
    p.y += state_.DriftY;
    p.x += state_.DriftX;
    ports_.window.moveTo(p);
}

void ClockEngine::BringOntoScreen() {
    if (const auto place = RescuedPlace(ports_.window.screens(), ports_.window.position(), windowSize_))
        ports_.window.moveTo(*place);
}

}  // namespace brontal
