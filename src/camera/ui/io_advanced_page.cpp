/*
 * The page edits the camera's less common inputs and outputs: mixed-in software triggers, the
 * sequencer's step table with its presets, and the UART. Trigger and sequencer changes wait for
 * Apply(), which checks the table and sends only what differs from the shared CameraIoState. The
 * UART controls act at once, updating state, profile and camera together. Every access to the
 * camera is skipped when there is none. The table never holds the first step: its rows begin with
 * step 2, so a sequence of n steps has n - 1 rows.
 */
#include "camera/ui/io_advanced_page.h"

#include "camera/camera_io_state.h"
#include "camera/trigger_state.h"
#include "camera/typed_unsigned.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/sequencer_presets_dlg.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/camera_io_commands.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kExposureColumn = 1, kGainColumn = 2;

template <class W> W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// The four-iterator form of std::equal also compares the lengths, so a longer list with the same
// beginning counts as different.
bool SameSteps(const std::vector<SequencerStep>& a, const std::vector<SequencerStep>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.exposureUs == y.exposureUs && x.gain == y.gain;
    });
}

} // namespace

CIoAdvancedPage::CIoAdvancedPage(NativeCameraInterface* camera, CameraIoState& state, QWidget* parent)
    : QWidget(parent), camera_(camera), state_(state) {
    setObjectName(QStringLiteral("1691"));
    // Build() has already connected the signals when the stored values are filled in. The UART
    // controls use clicked and activated, which only the user triggers, so showing the state here
    // sends nothing to the camera.
    Build();
    mix_->setChecked(settings::Get(AppProfile(), settings::kTriggerMix));
    uart_->setChecked(state_.uartEnable);
    // The list has five rates, so a stored index outside 0 to 4 is brought to the nearest end.
    baud_->setCurrentIndex(std::clamp(state_.uartBaudIndex, 0, 4));
    lineMode_->setCurrentIndex(state_.uartLineMode ? 1 : 0);
    for (QWidget* w :
         {static_cast<QWidget*>(tx_), static_cast<QWidget*>(send_), static_cast<QWidget*>(recv_)})
        w->setEnabled(state_.uartEnable);
    presets_ = LoadSequencerPresets(presets_);
    sequencer_->setChecked(state_.sequencerOn);
    if (!state_.steps.empty())
        ShowSequencerSteps(state_.steps);
}

void CIoAdvancedPage::Build() {
    mix_ = Named(new QCheckBox(QStringLiteral("Always enable software trigger"), this), 1059);
    sequencer_ = Named(new QCheckBox(QStringLiteral("Sequencer trigger: Enable"), this), 1066);
    number_ = Named(new QSpinBox(this), 1039);
    number_->setRange(0, 255);
    number_->setAccessibleName(QStringLiteral("Number"));
    preset_ = Named(new QToolButton(this), 1092);
    preset_->setText(QStringLiteral("Preset"));
    preset_->setPopupMode(QToolButton::InstantPopup);
    presetMenu_ = new QMenu(preset_);
    preset_->setMenu(presetMenu_);
    rows_ = Named(new QTableWidget(0, 3, this), 1136);
    rows_->setHorizontalHeaderLabels(
        {lngx_string("ids_index"),
         lngx_string("ids_expti") + QStringLiteral(" (") + lngx_string("ids_us") + QStringLiteral(")"),
         lngx_string("ids_gain")});
    rows_->verticalHeader()->hide();
    rows_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setSectionResizeMode(kExposureColumn, QHeaderView::Stretch);
    rows_->horizontalHeader()->setSectionResizeMode(kGainColumn, QHeaderView::Stretch);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    uart_ = Named(new QCheckBox(QStringLiteral("UART: Enable"), this), 1172);
    baud_ = Named(new QComboBox(this), 1143);
    baud_->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                     QStringLiteral("57600"), QStringLiteral("115200")});
    lineMode_ = Named(new QComboBox(this), 1147);
    lineMode_->addItems({QStringLiteral("TX(GPIO_0)/RX(GPIO_1)"), QStringLiteral("TX(GPIO_1)/RX(GPIO_0)")});
    tx_ = Named(new QLineEdit(this), 1041);
    tx_->setMaxLength(4);
    send_ = Named(new QPushButton(QStringLiteral("Send"), this), 1101);
    rx_ = Named(new QLineEdit(this), 1050);
    rx_->setReadOnly(true);
    recv_ = Named(new QPushButton(QStringLiteral("Recv"), this), 1131);

    auto* grid = new QGridLayout(this);
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(mix_, 0, 0, 1, 4);
    grid->addWidget(sequencer_, 1, 0, 1, 4);
    grid->addWidget(caption(QStringLiteral("Number:"), number_), 2, 0);
    grid->addWidget(number_, 2, 1);
    grid->addWidget(preset_, 2, 2);
    grid->addWidget(rows_, 3, 0, 1, 4);
    grid->addWidget(uart_, 4, 0, 1, 4);
    grid->addWidget(caption(QStringLiteral("Baud Rate:"), baud_), 5, 0);
    grid->addWidget(baud_, 5, 1);
    grid->addWidget(caption(QStringLiteral("Line Mode:"), lineMode_), 5, 2);
    grid->addWidget(lineMode_, 5, 3);
    grid->addWidget(caption(QStringLiteral("Tx:"), tx_), 6, 0);
    grid->addWidget(tx_, 6, 1);
    grid->addWidget(send_, 6, 2);
    grid->addWidget(caption(QStringLiteral("Rx:"), rx_), 7, 0);
    grid->addWidget(rx_, 7, 1);
    grid->addWidget(recv_, 7, 2);

    // Unlike clicked, valueChanged also fires when the program sets the number, which is why
    // ShowSequencerSteps blocks it.
    connect(number_, &QSpinBox::valueChanged, this, &CIoAdvancedPage::ResizeSequencerRows);
    connect(presetMenu_, &QMenu::aboutToShow, this, &CIoAdvancedPage::FillPresetMenu);
    connect(uart_, &QCheckBox::clicked, this, &CIoAdvancedPage::OnUartEnable);
    connect(baud_, &QComboBox::activated, this, &CIoAdvancedPage::OnBaudRate);
    connect(lineMode_, &QComboBox::activated, this, &CIoAdvancedPage::OnLineMode);
    connect(send_, &QPushButton::clicked, this, &CIoAdvancedPage::OnSend);
    connect(recv_, &QPushButton::clicked, this, &CIoAdvancedPage::OnRecv);
}

void CIoAdvancedPage::Refuse(QWidget* focus, const QString& text, bool silent) {
    // A silent refusal moves no focus and shows nothing; the preset menu uses it merely to find
    // out whether the table is valid.
    if (silent)
        return;
    if (focus)
        focus->setFocus();
    ShowCameraNotice(this, QMessageBox::Information, text);
}

// ---- sequencer steps ------------------------------------------------------------------------------

void CIoAdvancedPage::ShowSequencerSteps(const std::vector<SequencerStep>& steps) {
    rows_->setRowCount(0);
    {
        // Without the blocker the new number would run ResizeSequencerRows, which builds rows of
        // its own before the given steps are filled in.
        const QSignalBlocker quiet(number_);
        // The number counts the first step, which has no row: three given steps show 4, with rows
        // labelled 2, 3 and 4. No steps at all show 0.
        number_->setValue(steps.empty() ? 0 : int(steps.size()) + 1);
    }
    rows_->setRowCount(int(steps.size()));
    for (int k = 0; k < int(steps.size()); ++k) {
        rows_->setItem(k, 0, new QTableWidgetItem(QString::number(k + 2)));
        rows_->item(k, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // An exposure of zero means that none was entered, so the cell stays empty instead of
        // showing 0.
        rows_->setItem(k, kExposureColumn,
                       new QTableWidgetItem(steps[std::size_t(k)].exposureUs
                                                ? QString::number(steps[std::size_t(k)].exposureUs)
                                                : QString()));
        rows_->setItem(k, kGainColumn,
                       new QTableWidgetItem(QString::number(unsigned(steps[std::size_t(k)].gain))));
    }
}

void CIoAdvancedPage::ResizeSequencerRows(int n) {
    // Both 0 and 1 need no rows; 4 needs three.
    const int wanted = n > 1 ? n - 1 : 0;
    // Rows go and come at the bottom, so the steps that remain keep what the user typed.
    while (rows_->rowCount() > wanted)
        rows_->removeRow(rows_->rowCount() - 1);
    while (rows_->rowCount() < wanted) {
        const int row = rows_->rowCount();
        rows_->insertRow(row);
        auto* index = new QTableWidgetItem(QString::number(row + 2));
        index->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        rows_->setItem(row, 0, index);
        // A new row starts as a copy of the row above.
        const auto above = [&](int column) {
            // The first row has none above it and starts empty, as does a cell whose upper
            // neighbour has no item.
            return row > 0 && rows_->item(row - 1, column) ? rows_->item(row - 1, column)->text() : QString();
        };
        rows_->setItem(row, kExposureColumn, new QTableWidgetItem(above(kExposureColumn)));
        rows_->setItem(row, kGainColumn, new QTableWidgetItem(above(kGainColumn)));
    }
}

std::optional<std::vector<SequencerStep>> CIoAdvancedPage::ReadSequencerSteps(bool silent) {
    // None means that the entry was refused. An empty list is a valid result: it stands for a
    // number of 1, where the first step is the only one and there is no row to read.
    const int n = number_->value();
    if (n < 1 || n > 255) {
        Refuse(number_, lngx_string("ids_integerinvalid"), silent);
        return std::nullopt;
    }
    std::vector<SequencerStep> steps;
    if (n == 1)
        return steps;
    if (rows_->rowCount() < n - 1)
        return std::nullopt;
    unsigned minUs = 0, maxUs = 0, defUs = 0;
    int minGain = 0, maxGain = 0, defGain = 0;
    if (camera_) {
        // The limits are asked on each reading, so the check uses the range the camera reports
        // now.
        camera_->exposure().GetExposureRange(&minUs, &maxUs, &defUs);
        camera_->exposure().GetGainRange(&minGain, &maxGain, &defGain);
    }
    for (int row = 0; row < n - 1; ++row) {
        const auto text = [&](int column) {
            return rows_->item(row, column) ? rows_->item(row, column)->text() : QString();
        };
        std::uint32_t exposure = 0, gain = 0;
        const TypedField exposureField = ReadTypedUnsigned(text(kExposureColumn), 10, &exposure);
        if (exposureField == TypedField::NotANumber) {
            Refuse(rows_, lngx_string("ids_inputv"), silent);
            return std::nullopt;
        }
        // Zero is caught before the range check, so it gets the message about a missing time and
        // not the one about the range.
        if (exposure == 0) {
            Refuse(rows_, lngx_string("ids_exptimeempty"), silent);
            return std::nullopt;
        }
        if (exposure < minUs || exposure > maxUs) {
            Refuse(rows_, lngx_string("ids_exptimeoutofrange").arg(minUs).arg(maxUs), silent);
            return std::nullopt;
        }
        if (ReadTypedUnsigned(text(kGainColumn), 10, &gain) == TypedField::NotANumber) {
            Refuse(rows_, lngx_string("ids_inputv"), silent);
            return std::nullopt;
        }
        // The comparison is made in 64 bits because the typed gain is unsigned and the limits are
        // signed. Compared as unsigned, a minimum of -1 would turn into 4294967295 and refuse
        // every smaller gain.
        if (std::int64_t(gain) < minGain || std::int64_t(gain) > maxGain) {
            Refuse(rows_, lngx_string("ids_outofrange"), silent);
            return std::nullopt;
        }
        steps.push_back({exposure, int(gain)});
    }
    return steps;
}

bool CIoAdvancedPage::Apply() {
    // Software triggers mixed into external mode.
    const bool mix = mix_->isChecked();
    // The trigger mode is applied again only when the tick differs from the stored setting, so a
    // plain OK does not disturb a running trigger.
    if (mix != settings::Get(AppProfile(), settings::kTriggerMix)) {
        settings::Put(AppProfile(), settings::kTriggerMix, mix);
        TriggerState& trigger = CurrentTriggerState();
        if (trigger.mode == TriggerMode::External)
            trigger.mix = trigger.sequencerAvailable && mix;
        if (camera_)
            ApplyTriggerMode(*camera_, trigger, state_.sequencerOn, state_.steps);
    }
    const bool on = sequencer_->isChecked();
    // The comparison has to come before state_ is updated, because the steps further down are sent
    // again if the sequencer was just switched.
    const bool switched = on != state_.sequencerOn;
    if (switched) {
        state_.sequencerOn = on;
        if (camera_)
            camera_->PutOption(CameraOption::Sequencer, on ? 1 : 0);
    }
    if (on) {
        // The table is checked only while the sequencer is on; refused steps are the one reason
        // for returning false.
        const auto steps = ReadSequencerSteps(false);
        if (!steps)
            return false;
        // Steps go to the camera when the sequencer was just switched on or when one of them
        // changed; otherwise it keeps those it has.
        if (switched || !SameSteps(*steps, state_.steps)) {
            if (camera_) {
                camera_->PutOption(CameraOption::SequencerLength, int(steps->size()) + 1);
                for (std::size_t i = 0; i < steps->size(); ++i) {
                    // Offset 0 would be the first step, which this page does not set. The first
                    // row, labelled 2, goes to offset 1, the next to offset 2, and the length is
                    // the number of rows plus one.
                    const int k = int(i) + 1;
                    camera_->PutOption(CameraOption::SequencerStepExposure + k, int((*steps)[i].exposureUs));
                    camera_->PutOption(CameraOption::SequencerStepGain + k, (*steps)[i].gain);
                }
            }
            state_.steps = *steps;
        }
    }
    StoreSequencerPresets(presets_);
    return true;
}

// ---- presets --------------------------------------------------------------------------------------

void CIoAdvancedPage::FillPresetMenu() {
    // The menu is built anew before each showing, since both the presets and the validity of the
    // table may have changed since the last time.
    presetMenu_->clear();
    QAction* save = presetMenu_->addAction(QStringLiteral("&Save..."), this, &CIoAdvancedPage::SavePreset);
    // Save is offered only while there is room and the table reads without error. The silent
    // reading keeps messages from popping up when the menu opens.
    save->setEnabled(int(presets_.size()) < kMaxSequencerPresets && ReadSequencerSteps(true).has_value());
    presetMenu_->addAction(QStringLiteral("&Management..."), this, &CIoAdvancedPage::ManagePresets);
    if (!presets_.empty())
        presetMenu_->addSeparator();
    for (int i = 0; i < int(presets_.size()); ++i) {
        QString text = presets_[std::size_t(i)].name;
        // A single ampersand in a menu text marks the shortcut letter, so a preset named A&B has
        // to be passed as A&&B to show its name.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The index is captured by value and fits presets_ because the entries are rebuilt
        // whenever the menu opens.
        presetMenu_->addAction(text, this, [this, i] { LoadPreset(i); });
    }
}

void CIoAdvancedPage::SavePreset() {
    if (int(presets_.size()) >= kMaxSequencerPresets)
        return;
    // The steps are read before the name is asked for, so the user does not type a name for a
    // table that is then refused.
    const auto steps = ReadSequencerSteps(false);
    if (!steps)
        return;
    for (;;) {
        bool ok = false;
        // The name is trimmed and shortened before the check, so the name tested for duplicates is
        // exactly the one stored. A taken name leads back to the question until the user finds a
        // free one or cancels.
        const QString name = QInputDialog::getText(this, lngx_string("ids_name"), lngx_string("ids_name"),
                                                   QLineEdit::Normal, QString(), &ok)
                                 .trimmed()
                                 .left(kSequencerPresetNameUnits);
        if (!ok)
            return;
        if (SequencerPresetNameFree(presets_, name, -1)) {
            presets_.push_back({name, *steps});
            // A new preset is stored right away and does not wait for Apply().
            StoreSequencerPresets(presets_);
            return;
        }
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_errsamename"));
    }
}

void CIoAdvancedPage::ManagePresets() {
    // The management dialog works on the presets in the store and not on presets_, so after OK the
    // list is read back from there.
    CSequencerManDlg dialog(LoadSequencerPresets({}), this);
    if (dialog.exec() == QDialog::Accepted)
        presets_ = LoadSequencerPresets({});
}

void CIoAdvancedPage::LoadPreset(int index) {
    // Loading only fills the table; the camera gets the steps with the next Apply().
    if (index >= 0 && index < int(presets_.size()) && index < kMaxSequencerPresets)
        ShowSequencerSteps(presets_[std::size_t(index)].steps);
}

// ---- UART -----------------------------------------------------------------------------------------

void CIoAdvancedPage::OnUartEnable() {
    const bool on = uart_->isChecked();
    if (on != state_.uartEnable) {
        // The state must be set before the two calls below, as both return early while it says
        // that the UART is off.
        state_.uartEnable = on;
        settings::Put(AppProfile(), settings::kUartEnable, on);
        if (camera_)
            camera_->trigger().IoControl(0, CameraIo::SetUartEnable, on ? 1 : 0, nullptr);
    }
    // Choices made in the two lists while the UART was off have been ignored so far, so switching
    // it on takes them over and sends them. When switching off, both calls do nothing.
    OnBaudRate();
    OnLineMode();
    for (QWidget* w :
         {static_cast<QWidget*>(tx_), static_cast<QWidget*>(send_), static_cast<QWidget*>(recv_)})
        w->setEnabled(on);
}

void CIoAdvancedPage::OnBaudRate() {
    if (!state_.uartEnable)
        return;
    state_.uartBaudIndex = baud_->currentIndex();
    settings::Put(AppProfile(), settings::kUartBaudRate, state_.uartBaudIndex);
    if (camera_)
        camera_->trigger().IoControl(0, CameraIo::SetUartBaudRate, state_.uartBaudIndex, nullptr);
}

void CIoAdvancedPage::OnLineMode() {
    if (!state_.uartEnable)
        return;
    // The second entry of the list is true, the first false.
    state_.uartLineMode = lineMode_->currentIndex() != 0;
    settings::Put(AppProfile(), settings::kUartLineMode, state_.uartLineMode);
    if (camera_)
        camera_->trigger().IoControl(0, CameraIo::SetUartLineMode, state_.uartLineMode ? 1 : 0, nullptr);
}

void CIoAdvancedPage::OnSend() {
    std::uint32_t word = 0;
    // The text is read as hexadecimal, and the edit takes at most four characters, so the number
    // fits the two bytes that are sent.
    if (ReadTypedUnsigned(tx_->text(), 16, &word) == TypedField::NotANumber) {
        Refuse(tx_, lngx_string("ids_inputv"), false);
        return;
    }
    // The low byte goes first: 12AB is sent as AB, then 12.
    const std::uint8_t bytes[2] = {std::uint8_t(word & 0xFF), std::uint8_t((word >> 8) & 0xFF)};
    if (camera_)
        camera_->ports().WriteUart(bytes, 2);
}

void CIoAdvancedPage::OnRecv() {
    std::uint8_t bytes[2] = {0, 0};
    // Without a camera the result is -1, which is then shown like any other result that is not two
    // bytes.
    const int result = camera_ ? camera_->ports().ReadUart(bytes, 2) : -1;
    // Two bytes are put together low byte first, matching OnSend: AB and 12 show as 12ab. Any
    // other result is shown itself, in eight digits so that it cannot be taken for data: -1
    // appears as ffffffff.
    if (result == 2)
        rx_->setText(QStringLiteral("%1").arg(unsigned(bytes[0] | bytes[1] << 8), 4, 16, QLatin1Char('0')));
    else
        rx_->setText(QStringLiteral("%1").arg(unsigned(result), 8, 16, QLatin1Char('0')));
}
