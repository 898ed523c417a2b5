/*
 * Sends guide pulses through the camera's port and polls that port to decide when the direction
 * buttons may be used. Pulse disables the buttons at once, and a later OnTick enables them again
 * when St4Idle is above 0. ToggleSt4TestDialog keeps track of the open dialog and closes it
 * instead of making a second one. The destructor still talks to the camera, so the camera must
 * outlive the dialog.
 */
#include "camera/ui/st4_test_dialog.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/native_camera.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// The directions 0 to 3 are the indexes of the four buttons; 4 with a length of 0 is the stop.
constexpr int kStopDirection = 4;
constexpr int kTickMs = 100;

// The QPointer turns null when the dialog is destroyed, so the next toggle creates a new one.
QPointer<St4TestDialog>& OpenDialog() {
    static QPointer<St4TestDialog> dialog;
    return dialog;
}

} // namespace

St4TestDialog::St4TestDialog(NativeCameraInterface* camera, QWidget* parent)
    : QDialog(parent), camera_(camera), duration_(new QSpinBox(this)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("1369"));
    setWindowTitle(QStringLiteral("ST4 Test"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    // The position in this table is the direction number that goes to St4Pulse (North 0, South 1,
    // East 2, West 3), so the rows must not be reordered.
    const struct {
        int id;
        const char* text;
        int row, column;
    } buttons[4] = {{1346, "North", 0, 1}, {1350, "South", 2, 1}, {1213, "East", 1, 2}, {1225, "West", 1, 0}};
    for (int d = 0; d < 4; ++d) {
        directions_[d] = new QPushButton(QString::fromLatin1(buttons[d].text), this);
        directions_[d]->setObjectName(QString::number(buttons[d].id));
        grid->addWidget(directions_[d], buttons[d].row, buttons[d].column);
        connect(directions_[d], &QPushButton::clicked, this, [this, d] { Pulse(d); });
    }
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("1222"));
    grid->addWidget(stop, 1, 1);
    connect(stop, &QPushButton::clicked, this, &St4TestDialog::Stop);
    auto* label = new QLabel(QStringLiteral("Duration (ms):"), this);
    grid->addWidget(label, 3, 0, 1, 2);
    // The spin box keeps the length within 100..60000 ms: nothing else can be sent.
    duration_->setObjectName(QStringLiteral("1039"));
    duration_->setRange(100, 60000);
    // Must follow setRange: a spin box starts with a maximum of 99 and would cut the stored
    // length. A stored 50 comes out as 100.
    duration_->setValue(settings::Get(AppProfile(), settings::kSt4PulseDuration));
    label->setBuddy(duration_);
    duration_->setAccessibleName(label->text());
    grid->addWidget(duration_, 3, 2);
    connect(timer_, &QTimer::timeout, this, &St4TestDialog::OnTick);
    timer_->start(kTickMs);
    // Sets the buttons now instead of leaving them unchecked until the first tick.
    OnTick();
}

// Runs after closing, through WA_DeleteOnClose, and also when the parent deletes the dialog; both
// ways send the stop and store the length.
St4TestDialog::~St4TestDialog() {
    Stop();
    settings::Put(AppProfile(), settings::kSt4PulseDuration, duration_->value());
}

void St4TestDialog::Pulse(int direction) {
    // Asks the port again, because the state of the buttons can be a tick old.
    if (!camera_ || camera_->ports().St4Idle() <= 0)
        return; // no port, or a pulse still runs: nothing is sent
    for (QPushButton* button : directions_)
        button->setEnabled(false);
    camera_->ports().St4Pulse(direction, duration_->value());
}

void St4TestDialog::Stop() {
    if (camera_)
        camera_->ports().St4Pulse(kStopDirection, 0);
}

void St4TestDialog::OnTick() {
    const bool idle = camera_ && camera_->ports().St4Idle() > 0;
    for (QPushButton* button : directions_)
        button->setEnabled(idle);
}

St4TestDialog* ToggleSt4TestDialog(NativeCameraInterface* camera, QWidget* parent) {
    if (St4TestDialog* open = OpenDialog()) {
        open->close(); // deleted on close, which stops its pulse
        return nullptr;
    }
    auto* dialog = new St4TestDialog(camera, parent);
    OpenDialog() = dialog;
    dialog->show();
    return dialog;
}
