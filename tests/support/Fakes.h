#pragma once
// Plain fakes of the engine's ports, each recording what it was asked, and
// an engine wired to them.
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock/ClockEngine.h"
#include "clock/ClockError.h"
#include "tests/support/RecordingSurface.h"

namespace brontal::test {

struct FakeClock final : WallClock {
    LocalTime time;
    LocalTime now() override { return time; }
    void setDate(int y, int mo, int d) {
        time.year = y;
        time.month = mo;
        time.day = d;
    }
    void set(int h, int m, int s) {
        time.hour = static_cast<std::uint16_t>(h);
        time.minute = static_cast<std::uint16_t>(m);
        time.second = static_cast<std::uint16_t>(s);
    }
};

struct FakeWindow final : WindowPlacement {
    explicit FakeWindow(Size primary = {1024, 768}) : screen(primary) {}
    Point at{100, 100};
    Size screen;
    // Several screens, the primary first; when empty, the one screen of `screen` at (0, 0).
    std::vector<Rect> monitors;
    std::vector<Point> moves;  // every place it was moved to, in order
    Point position() override { return at; }
    void moveTo(Point p) override {
        at = p;
        moves.push_back(p);
    }
    Size primaryScreenSize() override { return screen; }
    std::span<const Rect> screens() override {
        if (!monitors.empty()) return monitors;
        single_ = {0, 0, screen.width, screen.height};
        return {&single_, 1};
    }

private:
    Rect single_;
};

// A sound plays from play() until stop(), close() or the next open, or until
// a test ends it (playing = false).
struct FakePlayer final : Player {
    std::vector<std::string> calls;
    std::set<std::string> unplayable;  // files whose open fails
    bool toneFails = false;            // the built-in sound's open fails too
    bool deviceFails = false;          // every open fails for want of an audio device
    std::string file;
    bool playing = false;
    void setFileName(const std::string& path) override {
        file = path;
        calls.push_back("file " + path);
    }
    void open() override {
        calls.push_back("open");
        playing = false;
        if (deviceFails) throw AudioDeviceError("Audio target 'x' not available");
        if (unplayable.count(file)) throw PlayerError("cannot play " + file);
    }
    void openAlarmTone() override {
        calls.push_back("open alarm tone");
        playing = false;
        if (deviceFails) throw AudioDeviceError("Audio target 'x' not available");
        if (toneFails) throw PlayerError("no audio device");
    }
    using Player::play;
    PlayStyle style;  // of the last play
    void play(const PlayStyle& how) override {
        style = how;
        calls.push_back(how == PlayStyle{} ? std::string("play")
                                           : "play" + std::string(how.repeat ? " repeat" : "") + " at " +
                                                 std::to_string(how.volumePercent) + "% fade " +
                                                 std::to_string(how.fadeInSeconds) + " s");
        playing = true;
    }
    void close() override {
        calls.push_back("close");
        playing = false;
    }
    bool isPlaying() override { return playing; }
    void stop() override {
        calls.push_back("stop");
        playing = false;
    }
};

struct FakeNotices final : AlarmNotices {
    std::vector<std::string> calls;
    static std::string At(int h, int m) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", h, m);
        return text;
    }
    void ringing(int h, int m, RingKind kind) override {
        calls.push_back((kind == RingKind::Snooze ? "ringing snoozed " : "ringing ") + At(h, m));
    }
    void missed(int h, int m) override { calls.push_back("missed " + At(h, m)); }
    void unanswered(int h, int m, int minutes) override {
        calls.push_back("unanswered " + At(h, m) + " after " + std::to_string(minutes));
    }
    void stopped() override { calls.push_back("stopped"); }
};

struct FakeRinging final : RingingWatch {
    std::vector<std::string> calls;
    void ringStarted() override { calls.push_back("started"); }
    void ringEnded() override { calls.push_back("ended"); }
};

// Answers at once, or keeps the answers until a test gives them.
struct FakeDoNotDisturb final : DoNotDisturb {
    bool quiet = false;
    bool holdAnswers = false;
    int asked = 0;
    std::vector<std::function<void(bool)>> waiting;
    void ask(std::function<void(bool)> answer) override {
        ++asked;
        if (holdAnswers)
            waiting.push_back(std::move(answer));
        else
            answer(quiet);
    }
};

struct FakeTicks final : MenuTicks {
    std::map<MenuItem, bool> checked;
    void setChecked(MenuItem item, bool on) override { checked[item] = on; }
    std::vector<MenuItem> ticked() const {
        std::vector<MenuItem> on;
        for (const auto& [item, value] : checked)
            if (value) on.push_back(item);
        return on;
    }
};

struct FakeFiles final : FileProbe {
    std::set<std::string> files;
    bool isRegularFile(const std::string& path) override { return files.count(path) != 0; }
};

struct FakeCharaFile final : CharaFile {
    std::vector<std::int32_t> written;
    bool failing = false;
    Log* log = nullptr;  // where set, each write is a line of it too
    void write(std::int32_t index) override {
        if (failing) throw WriteError("/opt/clock/Quivenly.ini");
        written.push_back(index);
        if (log != nullptr) log->push_back("chara file: write " + std::to_string(index));
    }
};

// Hands out the scripted numbers first and counts the draws. After the
// script an endless one goes on with 0, 1, 2, ...; for any other a draw past
// the script is a fault of the code under test.
struct ScriptedRandom final : RandomSource {
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers = {}, bool endless = false)
        : script(std::move(numbers)), endless(endless) {}
    std::deque<std::uint32_t> script;
    bool endless;
    std::uint32_t next = 0;
    int draws = 0;
    std::uint32_t below(std::uint32_t count) override {
        ++draws;
        if (!script.empty()) {
            const auto v = script.front();
            script.pop_front();
            return v % count;
        }
        if (!endless) throw std::logic_error("no number left to draw");
        return next++ % count;
    }
};

struct FixedFormats final : TextFormats {
    std::string timeText(const LocalTime&) override { return "time"; }
    std::string dateText(const LocalTime&) override { return "date"; }
};

// An engine over surfaces of a test's own, every other port a fake, the
// locale's texts from `Formats`.
template <typename Formats>
struct EngineOn {
    // The surfaces must outlive the engine.
    explicit EngineOn(FrameSurfaces& surfaces)
        : engine{state,
                 {clock, place, player, notices, ringing, doNotDisturb, ticks, files, charaFile, random, formats,
                  surfaces}} {
        InitialiseClockState(state, kClientWidth, kClientHeight, 0);
    }

    FakeClock clock;
    FakeWindow place;
    FakePlayer player;
    FakeNotices notices;
    FakeRinging ringing;
    FakeDoNotDisturb doNotDisturb;
    FakeTicks ticks;
    FakeFiles files;
    FakeCharaFile charaFile;
    ScriptedRandom random{{}, true};
    Formats formats;
    ClockState state;
    ClockEngine engine;  // last: it is made over all of the above
};

// Surfaces that log what is drawn on them.
struct RecordingSurfaces {
    Log log;
    RecordingSurface sheet{"sheet", log}, mask{"mask", log}, dial{"dial", log}, back{"back", log},
        window{"window", log};
    FrameSurfaces surfaces{sheet, mask, dial, back, window};
};

// Everything an engine needs, wired to fakes and to surfaces that log.
struct EngineRig : RecordingSurfaces, EngineOn<FixedFormats> {
    EngineRig() : EngineOn(surfaces) {}

    int frames() const {
        int n = 0;
        for (const auto& line : log) n += line.rfind("window: present", 0) == 0;
        return n;
    }
    // Runs one tick at the given time.
    void tickAt(int h, int m, int s) {
        clock.set(h, m, s);
        engine.Tick();
    }
};

}  // namespace brontal::test
