/*
 * Builds a form whose size and shape lists start from the profile and whose fields Category()
 * turns into a category template. The combo box positions carry the meaning: a shape is its index,
 * a size its index plus one. OK runs accept(), which stores both choices; Cancel leaves the
 * profile untouched.
 */
#include "counting/ui/manual_count_add_dialog.h"

#include "controls/ui/color_button.h"
#include "counting/manual_count_drawing.h"
#include "counting/ui/manual_count_colours.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Draws the shape in a 12 by 12 box, leaving 2 transparent pixels on each side of the 16 by 16
// icon.
QIcon ShapeIcon(int shape, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    DrawMarkShape(painter, shape, QRect(2, 2, 12, 12));
    return QIcon(pixmap);
}

} // namespace

CCountManualAddDlg::CCountManualAddDlg(std::uint32_t automaticColour, QWidget* parent)
    : QDialog(parent), automatic_(automaticColour), name_(new QLineEdit(this)),
      colour_(new CColorButton(CountColour(automaticColour), 10, this)), size_(new QComboBox(this)),
      shape_(new QComboBox(this)) {
    setObjectName(QStringLiteral("CountManualAdd"));
    setWindowTitle(lngx_string("IDD_COUNT_MANUAL_ADD"));
    colour_->SetPalette(CountPalette());
    colour_->setObjectName(QStringLiteral("1071"));
    name_->setObjectName(QStringLiteral("1039"));
    size_->setObjectName(QStringLiteral("1143"));
    shape_->setObjectName(QStringLiteral("1639"));
    for (const char* key :
         {"ids_smallest", "ids_smaller", "ids_small", "ids_medium", "ids_large", "ids_larger", "ids_largest"})
        size_->addItem(lngx_string(key));
    const QColor text = palette().color(QPalette::WindowText);
    // The order of the keys fixes the shape numbers. count() is read before the item is added, so
    // the first icon is drawn with shape 0 and the last with shape 6.
    for (const char* key :
         {"Square", "Circle", "Triangle0", "Triangle1", "Triangle2", "Triangle3", "Diamond"})
        shape_->addItem(ShapeIcon(shape_->count(), text),
                        lngx_string(QStringLiteral("ids_shape%1").arg(key)));
    const Profile& profile = AppProfile();
    // Sizes are stored from 1 and the list counts from 0: a stored 4 selects index 3,
    // "ids_medium".
    size_->setCurrentIndex(settings::Get(profile, settings::kCountManualSize) - 1);
    shape_->setCurrentIndex(settings::Get(profile, settings::kCountManualShape));
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_counttype"), name_);
    form->addRow(lngx_string("ids_countcolor"), colour_);
    form->addRow(lngx_string("ids_marksize"), size_);
    form->addRow(lngx_string("ids_markshape"), shape_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCountManualAddDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Reads the widgets directly, so the dialog must still exist. The name is trimmed but may be
// empty.
CountCategoryTemplate CCountManualAddDlg::Category() const {
    CountCategoryTemplate category;
    category.name = name_->text().trimmed();
    const QColor chosen = colour_->GetColor();
    // An invalid colour from the button stands for the automatic choice.
    category.colour = chosen.isValid() ? CountColorref(chosen) : automatic_;
    category.size = std::uint8_t(size_->currentIndex() + 1);
    category.shape = std::uint8_t(shape_->currentIndex());
    return category;
}

void CCountManualAddDlg::accept() {
    Profile& profile = AppProfile();
    // Stored before the base class closes the dialog, in the form the constructor reads: size from
    // 1, shape from 0.
    settings::Put(profile, settings::kCountManualSize, size_->currentIndex() + 1);
    settings::Put(profile, settings::kCountManualShape, shape_->currentIndex());
    QDialog::accept();
}
