// Developer tool: renders one clock frame to a PNG file.
//   render-frame --time HH:MM:SS [--date YYYY-MM-DD] [--chara N] [--front]
//                [--digital] [--show-date] [--ringing STEP] [--scale K] --out FILE.png
// --ringing draws the face as it rings, at that step of its rocking (0 to 9;
// 9 rests upright).
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clock/ComposeFrame.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/LocaleFormats.h"
#include "ui/window/RingingLook.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "render-frame: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: render-frame --time HH:MM:SS [--date YYYY-MM-DD] [--chara N] [--front] "
                 "[--digital] [--show-date] [--ringing STEP] [--scale K] --out FILE.png\n");
    std::exit(2);
}

// Takes the whole text as one decimal number, with an optional minus but no plus or spaces. Nine
// characters at most keep the sum within an int: 999999999 still fits. A number outside low to
// high has already been stored in out when false is returned, so out counts only after true.
bool ParseInt(std::string_view text, int low, int high, int& out) {
    if (text.empty() || text.size() > 9) return false;
    int sign = 1;
    if (text.front() == '-') {
        sign = -1;
        text.remove_prefix(1);
    }
    // A lone "-" has no digits left here and would otherwise pass as 0.
    if (text.empty()) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = sign * value;
    return out >= low && out <= high;
}

// Splits "a<sep>b<sep>c" into three whole numbers within their ranges.
bool ParseTriple(std::string_view text, char sep, const int (&low)[3], const int (&high)[3], int (&out)[3]) {
    // The first two rounds cut at the next separator, the third takes all the rest. "07:30:05"
    // gives 7, 30 and 5, while "07:30:05:1" fails because ParseInt gets "05:1" and refuses the
    // colon.
    for (int i = 0; i < 3; ++i) {
        const auto end = i < 2 ? text.find(sep) : text.size();
        if (end == std::string_view::npos) return false;
        if (!ParseInt(text.substr(0, end), low[i], high[i], out[i])) return false;
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    brontal::ClockState state;
    brontal::LocalTime time;
    bool haveTime = false;
    int scale = 1;
    int ringing = -1;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) Fail(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--time") {
            int t[3];
            if (!ParseTriple(value(), ':', {0, 0, 0}, {23, 59, 59}, t)) Fail("--time takes HH:MM:SS");
            time.hour = static_cast<std::uint16_t>(t[0]);
            time.minute = static_cast<std::uint16_t>(t[1]);
            time.second = static_cast<std::uint16_t>(t[2]);
            haveTime = true;
        } else if (arg == "--date") {
            int d[3];
            if (!ParseTriple(value(), '-', {1, 1, 1}, {9999, 12, 31}, d)) Fail("--date takes YYYY-MM-DD");
            time.year = d[0];
            time.month = d[1];
            time.day = d[2];
        } else if (arg == "--chara") {
            if (!ParseInt(value(), -1000, 1000, state.Chara)) Fail("--chara takes a character number");
        } else if (arg == "--scale") {
            if (!ParseInt(value(), 1, 16, scale)) Fail("--scale takes 1 to 16");
        } else if (arg == "--ringing") {
            if (!ParseInt(value(), 0, brontal::RingingLook::kSteps - 1, ringing)) Fail("--ringing takes a step, 0 to 9");
        } else if (arg == "--front") {
            state.CharaInFront = 1;
        } else if (arg == "--digital") {
            state.ShowDigital = 1;
        } else if (arg == "--show-date") {
            state.ShowDate = 1;
        } else if (arg == "--out") {
            out = value();
        } else {
            Fail("unknown argument " + std::string(arg));
        }
    }
    if (!haveTime) Fail("--time is required");
    if (out.empty()) Fail("--out is required");

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    brontal::FramePictures pictures;
    brontal::KeptFrame window(brontal::kClientWidth, brontal::kClientHeight);
    pictures.Image4.setFont(brontal::FrameFont(96));
    brontal::InitialiseClockState(state, brontal::kClientWidth, brontal::kClientHeight, 0);
    brontal::LocaleFormats formats;
    brontal::FrameSurfaces surfaces{pictures.Image1, pictures.Image2, pictures.Image3, pictures.Image4, window};
    brontal::ComposeFrame(state, surfaces, formats, time);

    QImage image = window.image();
    if (ringing >= 0) {
        QImage look(image.size(), QImage::Format_RGB32);
        brontal::DrawRinging(image, pictures.Image3.image(), brontal::RingingLook::StepDegrees(ringing), look);
        image = look;
    }
    if (scale > 1) image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!image.save(QString::fromStdString(out), "PNG")) Fail("cannot write " + out);
    return 0;
}
