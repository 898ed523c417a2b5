/*
 * Lets the user type an absolute angle or position for a watermark that the library can only turn
 * or move by a difference. Both dialogs start from the present state, which they get by asking for
 * a change of zero. After OK they read the state again and apply the wanted value minus that
 * reading.
 */
#include "sdk/capture/ui/watermark_place_dialogs.h"

#include "sdk/capture/ui/form_dialog.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/lngx/lngx.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kMilliDegrees = 1000.0; // the library's angles are thousandths of a degree
// The library keeps angles within one turn either way.
constexpr double kLargestDegrees = 359.999;
// Far beyond any frame: the watermark may sit partly or wholly outside it.
constexpr int kLargestOffset = 1'000'000;

// The range comes before the value, since a new spin box would limit the offset to 0 to 99.
QSpinBox* OffsetSpin(const char* name, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(-kLargestOffset, kLargestOffset);
    spin->setValue(value);
    return spin;
}

} // namespace

int vcore_water_rotatedlg(HVCORE h, QWidget* parent) {
    if (!vcore_water_can(h))
        return 0;
    const int current = vcore_water_rotate(h, 0); // turning by nothing answers the angle
    QDialog dialog(parent);
    QFormLayout* form = CaptureFormDialog(dialog, "WatermarkRotate", "ids_waterrotatedlg");
    auto* angle = new QDoubleSpinBox;
    angle->setObjectName(QStringLiteral("angle"));
    // Three decimals match the library's unit exactly, so each thousandth of a degree can be
    // entered.
    angle->setDecimals(3);
    angle->setRange(-kLargestDegrees, kLargestDegrees);
    angle->setValue(current / kMilliDegrees);
    form->addRow(lngx_string("ids_waterangle"), angle);
    // Events keep running while the dialog is open, so the watermark may be gone by the time OK is
    // pressed.
    if (dialog.exec() != QDialog::Accepted || !vcore_water_can(h))
        return 0;
    // Rounding absorbs the floating-point error of the product. If 45.5 is entered and the
    // watermark now stands at 30000, the wanted angle is 45500 and the turn is 15500.
    const int wanted = int(std::lround(angle->value() * kMilliDegrees));
    vcore_water_rotate(h, wanted - vcore_water_rotate(h, 0));
    return 1;
}

int vcore_water_movedlg(HVCORE h, QWidget* parent) {
    if (!vcore_water_can(h))
        return 0;
    const VcoreOffset current =
        vcore_unpack_offset(vcore_water_move(h, 0, 0)); // moving by nothing answers it
    QDialog dialog(parent);
    QFormLayout* form = CaptureFormDialog(dialog, "WatermarkMove", "ids_watermovedlg");
    QSpinBox* left = OffsetSpin("left", current.x);
    QSpinBox* top = OffsetSpin("top", current.y);
    form->addRow(lngx_string("ids_waterleft"), left);
    form->addRow(lngx_string("ids_watertop"), top);
    if (dialog.exec() != QDialog::Accepted || !vcore_water_can(h))
        return 0;
    // Read afresh, because the watermark may have moved since the dialog opened. With left at 120
    // and the watermark now at 100, it moves by 20.
    const VcoreOffset now = vcore_unpack_offset(vcore_water_move(h, 0, 0));
    vcore_water_move(h, left->value() - now.x, top->value() - now.y);
    return 1;
}
