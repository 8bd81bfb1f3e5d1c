#pragma once
// A surface that records every drawing call as a line of text in a shared log,
// so a test can read the order and content of a frame.
#include <ostream>
#include <string>
#include <vector>

#include "clock/EnginePorts.h"
#include "clock/LineRaster.h"

namespace brontal {
// Readable points and sizes in test failures.
inline void PrintTo(Point p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(Size s, std::ostream* os) { *os << s.width << " x " << s.height; }
}  // namespace brontal

namespace brontal::test {

using Log = std::vector<std::string>;

class RecordingSurface final : public Surface, public FrameWindow {
public:
    RecordingSurface(std::string name, Log& log, int charWidth = 6)
        : name_(std::move(name)), log_(log), charWidth_(charWidth) {}
    const std::string& name() const { return name_; }

    void copyFrom(const Surface& s, Rect r, Point p) override { combine("copy", s, r, p); }
    // Logged with the rows it shows anew: "present back rows 0-139" for a whole frame.
    void present(const Surface& s, const RowBands& rows) override {
        std::string line = "present " + static_cast<const RecordingSurface&>(s).name() + " rows";
        for (const RowBand band : rows) line += " " + std::to_string(band.top) + "-" + std::to_string(band.bottom - 1);
        add(rows.empty() ? line + " none" : line);
    }
    void andFrom(const Surface& s, Rect r, Point p) override { combine("and", s, r, p); }
    void orFrom(const Surface& s, Rect r, Point p) override { combine("or", s, r, p); }
    void setPen(Colour c, int w) override { add("pen " + rgb(c) + " " + std::to_string(w)); }
    void moveTo(Point p) override { add("move " + xy(p)); }
    void lineTo(Point p, RowBand rows) override { add("line " + xy(p) + within(rows)); }
    RowBand lineRows(Point from, Point to, int width) override { return LineRows(from.y, to.y, width); }
    void setTextColour(Colour c) override { add("text colour " + rgb(c)); }
    void setTextBackgroundTransparent() override { add("transparent"); }
    void setFontBold() override { add("bold"); }
    int textWidth(const std::string& text) override { return static_cast<int>(text.size()) * charWidth_; }
    // A line box 12 rows high.
    RowBand textRows(Point p, const std::string&) override { return {p.y, p.y + 12}; }
    void drawText(Point p, const std::string& text, RowBand rows) override {
        add("text " + xy(p) + " " + text + within(rows));
    }

    static std::string xy(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    // Nothing for the whole frame, else " in rows TOP-LAST".
    static std::string within(RowBand rows) {
        if (rows == RowBand{0, 140}) return {};
        return " in rows " + std::to_string(rows.top) + "-" + std::to_string(rows.bottom - 1);
    }

private:
    static std::string rgb(Colour c) {
        return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    void combine(const char* op, const Surface& s, Rect r, Point p) {
        add(std::string(op) + " " + static_cast<const RecordingSurface&>(s).name() + " " + xy({r.x, r.y}) + " " +
            std::to_string(r.width) + "x" + std::to_string(r.height) + " to " + xy(p));
    }
    void add(const std::string& line) { log_.push_back(name_ + ": " + line); }

    std::string name_;
    Log& log_;
    int charWidth_;
};

}  // namespace brontal::test
