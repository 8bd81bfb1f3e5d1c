#pragma once
// A group frame without a title. Its top edge runs at half the text height,
// where a title would stand, so a switch laid over that edge reads as the
// group's title while it stays outside the group and visible when the group
// is hidden. Hiding the frame hides everything in it.
#include <QGroupBox>

namespace brontal {

class GroupFrame final : public QGroupBox {
public:
    explicit GroupFrame(QWidget* parent = nullptr);

    // The etched line `zoom` pixels wide, for a zoomed dialog.
    void setZoom(int zoom) { lineWidth_ = zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lineWidth_ = 1;
};

}  // namespace brontal
