/*
 * Presses the bridge-chip group's time button on simulated devices and checks the outcome in the
 * chip property and in the button's caption. Every case opens its device, notes both old values,
 * queues the answer to the modal entry and only then clicks. The property is read through the
 * capture library and not through the dialog, so a caption that changes without the chip following
 * fails the test.
 */
#include "camera/ui/exposure_entry_dlg.h"
#include "sdk/camera/bridge_chip.h"
#include "video_device_group_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ChipTimeButtonTest : public VideoDeviceGroupTest {
protected:
    // The first matching flag picks the getter: 2 | 4 misses bit 1, hits bit 2 and reads the NXP
    // chip, while 8 misses both and falls through to SAM.
    int ChipValue(int chipFlags, int property) {
        int value = -1;
        if (chipFlags & 1)
            vcore_get_fbs(capture, property, &value);
        else if (chipFlags & 2)
            vcore_get_nxp(capture, property, &value);
        else
            vcore_get_sam(capture, property, &value);
        return value;
    }
};

// The bridge-chip group's time button opens the entry of the chip's unit and writes the typed time
// to the chip's exposure property.
TEST_F(ChipTimeButtonTest, TypedTimeReachesTheChip) {
    struct Case {
        const char* id;
        int chipFlags;
        const char* typed; // null: cancelled
        bool samEntry;     // else the whole-millisecond entry
        int property;
        int expected; // the property's value afterwards; -1: as before
        const char* text;
    };
    // The SAM row types milliseconds with blanks around them but expects microseconds: 1.5 times
    // 1000 is 1500.
    const Case cases[] = {
        {"sim:uvc-fbs", 1, "250", false, FbsProperty::ExposureMs, 250, "250ms"},
        {"sim:uvc-fbs", 1, nullptr, false, FbsProperty::ExposureMs, -1, nullptr},
        {"sim:uvc-nxp", 2 | 4, "1200", false, NxpProperty::ExposureMs, 1200, "1200ms"},
        {"sim:uvc-sam", 8, " 1.5 ", true, SamProperty::ExposureUs, 1500, "1.5ms"},
    };
    for (const Case& c : cases) {
        Open(c.id, c.chipFlags, 1, CameraDialog::ExposureFbsNxpSam);
        if (Control<QCheckBox>(1129)->isChecked())
            Control<QCheckBox>(1129)->click();
        auto* button = Control<QPushButton>(1144);
        ASSERT_TRUE(button->isEnabled()) << c.id;
        const QString before = button->text();
        // Taken before the click, because the cancelled case has no number of its own and compares
        // against this one.
        const int valueBefore = ChipValue(c.chipFlags, c.property);
        bool seen = false;
        // Must be queued before the click, which does not return until the modal entry closes; the
        // entry's own event loop runs this lambda.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            CRangeEntryDlg<std::uint32_t>* entry = nullptr;
            if (c.samEntry)
                entry = qobject_cast<CExposureTimeSamDlg*>(modal);
            else
                entry = qobject_cast<CExposureTimeFbsNxpDlg*>(modal);
            ASSERT_NE(entry, nullptr) << c.id << ": the chip's entry is open";
            seen = true;
            if (!c.typed) {
                entry->reject();
                return;
            }
            entry->edit()->setText(QString::fromLatin1(c.typed));
            entry->accept();
        });
        button->click();
        EXPECT_TRUE(seen) << c.id;
        EXPECT_EQ(ChipValue(c.chipFlags, c.property), c.expected < 0 ? valueBefore : c.expected) << c.id;
        EXPECT_EQ(button->text(), c.typed ? QString::fromLatin1(c.text) : before) << c.id;
        Reopen();
    }
}

} // namespace
