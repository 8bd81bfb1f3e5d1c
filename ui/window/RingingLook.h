#pragma once
// How the clock's face shows that the alarm rings: like a small bell alarm
// clock, the whole face (dial, numerals, hands and figure) rocks a few
// degrees about its centre for half a second after each new second's frame,
// then rests until the next one; and its rim turns from blue to a warm red
// for the whole ring, so that it reads from across a room at any moment,
// still or rocking. The round window keeps its place and shape: a circle
// turned about its centre is the same circle. The look is drawn by the
// presenter in the frame's place, from each frame, so the composed frames stay
// as they are and the first frame after the ring is the normal one, pixel for
// pixel. Nothing of it runs or is held while the alarm is silent.
#include <QImage>
#include <QTimer>

#include "clock/EnginePorts.h"
#include "ui/window/FramePresenter.h"

namespace brontal {

// The face turned by `degrees` (clockwise on the screen) about the frame's
// centre, pixel for pixel from the nearest one, with the dial's rim in its
// ringing colours where `dial` shows it uncovered. Both frames and `dial`
// are Format_RGB32 of one size; the pixels outside the circle stay as in the
// frame.
void DrawRinging(const QImage& frame, const QImage& dial, double degrees, QImage& into);

class RingingLook final : public RingingWatch, private FrameLook {
public:
    // The rocking's steps, one each kStepMs after the second's frame; the
    // last one rests upright.
    static constexpr int kSteps = 10;
    static constexpr int kStepMs = 50;
    // The turn of each step, in degrees.
    static double StepDegrees(int step);

    // The dial picture (the frame's first layer) tells the rim's pixels apart.
    RingingLook(FramePresenter& presenter, const QImage& dial);

    void ringStarted() override;
    void ringEnded() override;

    // Whether the rocking's timer waits for its next step.
    bool moving() const { return timer_.isActive(); }

private:
    void step();
    void frameArrived() override;
    void draw(const QImage& frame, QImage& into) override;

    FramePresenter& presenter_;
    const QImage& dial_;
    QTimer timer_;
    bool ringing_ = false;
    int step_ = 0;  // of the rocking since the last frame; kSteps - 1 rests
};

}  // namespace brontal
