/*
 * Shows the grid and marker settings in controls and writes them back on Apply. The constructor
 * loads the controls from Settings() before connecting them, so only later edits mark the page
 * modified. OnApply updates the settings in memory and the profile together, then asks the image
 * windows to repaint. Colours travel as packed numbers and are converted at the buttons. The
 * preset manager runs apart from this cycle.
 */
#include "view/ui/grid_settings_page.h"

#include "controls/ui/color_button.h"
#include "platform/app_settings.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/grid_dialogs.h"
#include "view/ui/scope_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kAutomaticColour = 255; // red

// Red sits in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor fromColorref(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Reverse of fromColorref; alpha is dropped. An invalid QColor has no components to pack, so it
// becomes the automatic value.
std::uint32_t toColorref(const QColor& c, std::uint32_t automatic) {
    if (!c.isValid())
        return automatic;
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// A stored value equal to the automatic colour is not set on the button, which then keeps its
// initial state. Plain red and automatic are thus the same stored number, 255.
CColorButton* colourButton(int id, std::uint32_t current, QWidget* parent) {
    auto* button = new CColorButton(fromColorref(kAutomaticColour), 10, parent);
    button->setObjectName(QString::number(id));
    if (current != kAutomaticColour)
        button->SetColor(fromColorref(current));
    return button;
}

// Every image window repaints its rulers and view with the new settings.
void repaintImageWindows() {
    // Searches all widgets of the application, not just top-level ones, because image frames can
    // sit inside the main window.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* frame = qobject_cast<CScopeFrame*>(w))
            PostScopeMessage(frame, msg::MSG_REPAINT_RULERS, 0, 0);
}

} // namespace

CGridPage::CGridPage(bool astronomyMode, QWidget* parent) : COptionPage(parent), astronomy_(astronomyMode) {
    setObjectName(QStringLiteral("IDD_GRID"));
    const AppSettings& s = Settings();
    gridColor_ = colourButton(1092, s.gridColor, this);
    reticleColor_ = colourButton(1101, s.reticuleColor, this);
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("1143"));
    // The position in this list is the number stored as gridStyle, so reordering the keys would
    // change the meaning of saved settings.
    for (const char* key :
         {"ids_linestylesolid", "ids_linestyledash", "ids_linestyledot", "ids_linestyledashdot"})
        style_->addItem(lngx_string(key));
    // A stored style outside 0 to 3 shows as the first entry: 4 becomes 0, and the next Apply then
    // saves 0.
    style_->setCurrentIndex(s.gridStyle >= 0 && s.gridStyle < 4 ? s.gridStyle : 0);
    auto* presets = new QPushButton(lngx_string("ids_presetmanagement"), this);
    presets->setObjectName(QStringLiteral("1131"));

    auto* gridBox = new QGroupBox(lngx_string("ids_grid"), this);
    gridBox->setObjectName(QStringLiteral("1141"));
    auto* gridForm = new QFormLayout(gridBox);
    gridForm->addRow(lngx_string("ids_color"), gridColor_);
    gridForm->addRow(lngx_string("ids_linestyle"), style_);
    auto* reticleBox = new QGroupBox(lngx_string("ids_reticule"), this);
    reticleBox->setObjectName(QStringLiteral("1177"));
    auto* reticleForm = new QFormLayout(reticleBox);
    auto* reticleLabel = new QLabel(lngx_string("ids_color"), reticleBox);
    reticleLabel->setObjectName(QStringLiteral("1182"));
    reticleForm->addRow(reticleLabel, reticleColor_);
    // The marker overlays exist in astronomy mode only.
    reticleBox->setVisible(astronomy_);
    if (!astronomy_) {
        // Outside astronomy mode the grid's controls stand alone.
        gridBox->setFlat(true);
        gridBox->setTitle(QString());
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridBox);
    layout->addWidget(reticleBox);
    layout->addWidget(presets, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(gridColor_, &CColorButton::colorChosen, this, [this] { SetModified(); });
    connect(reticleColor_, &CColorButton::colorChosen, this, [this] { SetModified(); });
    connect(style_, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    // The manager saves on its own OK, so it does not mark the page modified, and cancelling the
    // preferences does not undo its changes.
    connect(presets, &QPushButton::clicked, this, [this] { RunGridPresetManager(this); });
}

bool CGridPage::OnApply() {
    AppSettings& s = MutableAppSettings();
    Profile& profile = AppProfile();
    s.gridColor = toColorref(gridColor_->GetColor(), kAutomaticColour);
    s.gridStyle = style_->currentIndex();
    settings::Put(profile, settings::kGridColor, int(s.gridColor));
    settings::Put(profile, settings::kGridStyle, s.gridStyle);
    // Outside astronomy mode the marker colour's control is hidden, so its stored value is left
    // alone.
    if (astronomy_) {
        s.reticuleColor = toColorref(reticleColor_->GetColor(), kAutomaticColour);
        settings::Put(profile, settings::kReticuleColor, int(s.reticuleColor));
    }
    // Comes after the assignments so that the windows repaint with the new values.
    repaintImageWindows();
    return true;
}
