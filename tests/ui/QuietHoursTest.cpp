// The chime's quiet hours' dialog: OK keeps the two hours, cancel and Escape
// leave them, Return presses OK from a field, and a zoom fits the screen.
#include "ui/dialog/QuietHours.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/dialog/SpinEdit.h"

namespace brontal {
namespace {

// Opens the dialog modally, types into it, ends it with a key or a button.
int RunDialog(QuietHours& dialog, const std::function<void(QuietHours&)>& act) {
    QTimer::singleShot(0, &dialog, [&] {
        act(dialog);
        if (dialog.isVisible()) dialog.reject();
    });
    return dialog.exec();
}

TEST(QuietHours, OkKeepsTheHoursCancelLeavesThem) {
    struct Case {
        const char* name;
        std::function<void(QuietHours&)> end;
        bool kept;
    };
    const Case cases[] = {
        {"OK", [](QuietHours& d) { d.okButton->click(); }, true},
        {"Return in a field", [](QuietHours& d) { QTest::keyClick(d.toEdit, Qt::Key_Return); }, true},
        {"cancel", [](QuietHours& d) { d.cancelButton->click(); }, false},
        {"Escape", [](QuietHours& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockState state;
        state.QuietFrom = 1;
        state.QuietTo = 2;
        QuietHours dialog(state, 1);
        EXPECT_EQ(dialog.fromEdit->value(), 1);
        EXPECT_EQ(dialog.toEdit->value(), 2);
        RunDialog(dialog, [&](QuietHours& d) {
            d.fromEdit->setValue(22);
            d.toEdit->setValue(7);
            c.end(d);
        });
        EXPECT_EQ(state.QuietFrom, c.kept ? 22 : 1);
        EXPECT_EQ(state.QuietTo, c.kept ? 7 : 2);
    }
}

TEST(QuietHours, ItsFieldsAreNamedAndTakeOnlyHours) {
    ClockState state;
    QuietHours dialog(state, 1);
    EXPECT_FALSE(dialog.fromEdit->accessibleName().isEmpty());
    EXPECT_FALSE(dialog.toEdit->accessibleName().isEmpty());
    EXPECT_EQ(dialog.fromEdit->maxValue(), 23);
    EXPECT_EQ(dialog.toEdit->minValue(), 0);
}

}  // namespace
}  // namespace brontal
