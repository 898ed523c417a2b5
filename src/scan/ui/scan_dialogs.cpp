/*
 * Builds the two scanner dialogs from plain data and gives the user's choice back as text. Neither
 * dialog talks to the scanner: the caller passes in devices or options, runs the dialog and reads
 * chosen() or values() after it is accepted. Each option becomes one combo box, remembered with
 * its option name so that the answers can be matched to the device's options again.
 */
#include "scan/ui/scan_dialogs.h"

#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DeviceText(const ScanDevice& d) {
    // One arg call with all four strings fills the places in a single pass, so a percent sign in a
    // device's name is not taken for a place marker.
    return QStringLiteral("%1 %2 (%3, %4)").arg(d.vendor, d.model, d.type, d.name);
}

} // namespace

ScanDeviceDialog::ScanDeviceDialog(const std::vector<ScanDevice>& devices, const QString& current,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_SCANDEVICE"));
    setWindowTitle(lngx_string("IDD_SCANDEVICE"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(lngx_string("ids_scanchoose")));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("1000"));
    for (const ScanDevice& d : devices) {
        auto* item = new QListWidgetItem(DeviceText(d), list_);
        // The text shown is for reading only; the SANE name travels with the item and is what
        // chosen() returns.
        item->setData(Qt::UserRole, d.name);
        if (d.name == current)
            list_->setCurrentItem(item);
    }
    // When the remembered device is gone, or none was remembered, the first one is selected, so OK
    // has something to return.
    if (!list_->currentItem() && list_->count() > 0)
        list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(480, 260);
}

// Empty when the list has no current item; callers must check before storing it.
QString ScanDeviceDialog::chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

ScanOptionsDialog::ScanOptionsDialog(const QString& deviceName, const std::vector<ScanChoice>& choices,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_SCAN"));
    setWindowTitle(lngx_format("IDD_SCAN", {deviceName}));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const ScanChoice& c : choices) {
        auto* box = new QComboBox;
        box->setObjectName(c.name);
        QStringList values = c.values;
        QString value = c.value;
        // With a range of 100 to 600 the list offers 100, 150, 200, 300 and 600, and other values
        // can be typed. A current value of 50 lies outside and is replaced by 100. If no usual
        // resolution fits the range, the device's own value stays.
        if (values.isEmpty()) {
            // A free number: the usual resolutions within the device's range, and its own value.
            for (int dpi : {75, 100, 150, 200, 300, 600, 1200})
                if (dpi >= c.min && dpi <= c.max)
                    values << QString::number(dpi);
            box->setEditable(true);
            // A device may report a value outside its own range; the first usual one stands in.
            const double number = value.toDouble();
            if ((number < c.min || number > c.max) && !values.isEmpty())
                value = values.first();
        }
        // Keeps a current value the list lacks, such as 240 within 100 to 600, so that accepting
        // the dialog untouched does not change the setting.
        if (!values.contains(value))
            values.prepend(value);
        box->addItems(values);
        box->setCurrentText(value);
        form->addRow(c.title + u':', box);
        boxes_.emplace_back(c.name, box);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    QPushButton* scan = buttons->addButton(lngx_string("ids_scanscan"), QDialogButtonBox::AcceptRole);
    scan->setObjectName(QStringLiteral("1"));
    scan->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The pairs keep the order of the choices, in the text form ScanSession::SetOption takes. Typed
// text comes back unchecked; SetOption does the parsing.
ScanOptionValues ScanOptionsDialog::values() const {
    ScanOptionValues out;
    for (const auto& [name, box] : boxes_)
        out.emplace_back(name, box->currentText());
    return out;
}
