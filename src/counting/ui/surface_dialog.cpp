/*
 * Shows a 24-bit picture as a surface in a modal dialog that turns, pans, zooms, slices and lights
 * it. The surface's settings are the shared state: controls and mouse handlers write to them and
 * call Repaint, while LoadPages and ShowAngles copy them back into the controls. Because that
 * copying can itself fire the controls' signals, the code blocks signals, restores the settings
 * afterwards or listens to clicked instead of toggled. The constructor must build both pages
 * before it loads them, and then applies the saved axes and lighting choices on top.
 */
#include "counting/ui/surface_dialog.h"

#include "counting/ui/surface_view.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QSlider* Slider(QWidget* parent, const char* id, int lo, int hi, int tick) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(id));
    slider->setRange(lo, hi);
    // Some callers divide a picture size by ten, which gives 0 for sizes below ten: 7 / 10 is 0
    // and is raised to 1.
    slider->setTickInterval(std::max(1, tick));
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

QLabel* Value(QWidget* parent, const char* id) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    label->setMinimumWidth(36);
    return label;
}

} // namespace

// The dialog works on its own clone of the picture. Members are initialised in declaration order,
// so image_ must stay declared before surface_, which is built from it.
C3DDlg::C3DDlg(const PackedDib& image, QWidget* parent)
    : QDialog(parent), image_(image.Clone()), surface_(new C3DSurface(image_, this)),
      tilt_(Slider(this, "1686", -90, -10, 8)), turn_(Slider(this, "1684", -90, 90, 18)),
      tiltText_(Value(this, "1685")), turnText_(Value(this, "1683")),
      axes_(new QCheckBox(lngx_string("ids_3dshown"), this)),
      expand_(new QPushButton(QStringLiteral(">>"), this)), tabs_(new QTabWidget(this)) {
    setWindowTitle(lngx_string("ids_3dsurface"));
    setObjectName(QStringLiteral("C3DDlg"));
    surface_->setObjectName(QStringLiteral("1679"));
    surface_->setAttribute(Qt::WA_TransparentForMouseEvents); // the dialog takes the mouse over it
    axes_->setObjectName(QStringLiteral("1682"));
    expand_->setObjectName(QStringLiteral("1680"));
    tabs_->setObjectName(QStringLiteral("1687"));
    // These calls create the controls that LoadPages, SetAxesShown and SetLighting use below. The
    // lighting page also reads the surface's model for its slider ranges.
    tabs_->addTab(MakeRenderPage(), lngx_string("ids_3drender"));
    tabs_->addTab(MakeLightingPage(), lngx_string("ids_3dlight"));

    auto* axisGroup = new QGroupBox(lngx_string("ids_3daxis"), this);
    auto* axisLayout = new QGridLayout(axisGroup);
    axisLayout->addWidget(axes_, 0, 0);
    axisLayout->addWidget(new QLabel(QStringLiteral("X:"), axisGroup), 0, 1);
    axisLayout->addWidget(tilt_, 0, 2);
    axisLayout->addWidget(tiltText_, 0, 3);
    axisLayout->addWidget(new QLabel(QStringLiteral("Z:"), axisGroup), 0, 4);
    axisLayout->addWidget(turn_, 0, 5);
    axisLayout->addWidget(turnText_, 0, 6);

    auto* left = new QVBoxLayout;
    left->addWidget(surface_, 1);
    left->addWidget(axisGroup);
    auto* reset = new QPushButton(lngx_string("ids_reset"), this);
    reset->setObjectName(QStringLiteral("1681"));
    auto* close = new QPushButton(lngx_string("ids_close"), this);
    close->setObjectName(QStringLiteral("2"));
    auto* right = new QVBoxLayout;
    right->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(close);
    right->addLayout(buttons);
    auto* rightPanel = new QWidget(this);
    // ToggleExpand looks the panel up by this name; it starts hidden.
    rightPanel->setObjectName(QStringLiteral("expandedPanel"));
    rightPanel->setLayout(right);
    rightPanel->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(expand_, 0, Qt::AlignTop);
    layout->addWidget(rightPanel);

    connect(tilt_, &QSlider::valueChanged, this, [this](int v) {
        // The setting is written before ShowAngles, which sets the slider from it and would
        // otherwise push the slider back to the old angle.
        surface_->settings().tilt = float(v);
        ShowAngles();
        Repaint();
    });
    connect(turn_, &QSlider::valueChanged, this, [this](int v) {
        surface_->settings().turn = float(v);
        ShowAngles();
        Repaint();
    });
    // Connected to toggled, so setChecked from code also reaches SetAxesShown; Reset relies on
    // this.
    connect(axes_, &QCheckBox::toggled, this, &C3DDlg::SetAxesShown);
    connect(reset, &QPushButton::clicked, this, &C3DDlg::Reset);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(expand_, &QPushButton::clicked, this, &C3DDlg::ToggleExpand);

    LoadPages();
    ShowAngles();
    axes_->setChecked(settings::Get(AppProfile(), settings::kSurfacePlotAxis));
    // setChecked emits toggled only on a change, so a saved "off" would not reach the surface
    // without this direct call.
    SetAxesShown(axes_->isChecked());
    // light_ is connected to clicked, which setChecked does not emit, so SetLighting is called by
    // hand. It must follow LoadPages, which sets the box from the surface's own settings.
    light_->setChecked(settings::Get(AppProfile(), settings::kSurfacePlotEnableLight));
    SetLighting(light_->isChecked());
    resize(720, 560);
}

C3DDlg::~C3DDlg() = default;

QWidget* C3DDlg::MakeRenderPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("RenderModePage"));
    trueColour_ = new QCheckBox(lngx_string("ids_3dtruecolor"), page);
    trueColour_->setObjectName(QStringLiteral("1659"));
    polygon_ = new QCheckBox(lngx_string("ids_3dpolygon"), page);
    polygon_->setObjectName(QStringLiteral("1652"));
    auto* modeGroup = new QGroupBox(lngx_string("ids_3dmode"), page);
    auto* modeLayout = new QVBoxLayout(modeGroup);
    const char* ids[3] = {"1649", "1650", "1651"};
    const char* keys[3] = {"ids_3dline", "ids_3dquads", "ids_3dtriangle"};
    // The index doubles as the SurfaceMode value in SetMode and LoadPages, so the order of these
    // buttons must match that enum.
    for (int i = 0; i < 3; ++i) {
        modes_[i] = new QRadioButton(lngx_string(keys[i]), modeGroup);
        modes_[i]->setObjectName(QString::fromLatin1(ids[i]));
        modeLayout->addWidget(modes_[i]);
        // clicked is not emitted by setChecked, so SetMode and LoadPages can set the buttons
        // without calling SetMode again.
        connect(modes_[i], &QRadioButton::clicked, this, [this, i] { SetMode(i); });
    }
    auto* slice = new QGroupBox(lngx_string("ids_3dslice"), page);
    auto* sliceLayout = new QGridLayout(slice);
    columnStep_ = Slider(slice, "1654", 1, 10, 2);
    rowStep_ = Slider(slice, "1653", 1, 10, 2);
    auto* columnText = Value(slice, "1657");
    auto* rowText = Value(slice, "1658");
    sliceLayout->addWidget(new QLabel(lngx_string("ids_3dhorizontal"), slice), 0, 0);
    sliceLayout->addWidget(columnStep_, 1, 0);
    sliceLayout->addWidget(columnText, 1, 1);
    sliceLayout->addWidget(new QLabel(lngx_string("ids_3dvertical"), slice), 2, 0);
    sliceLayout->addWidget(rowStep_, 3, 0);
    sliceLayout->addWidget(rowText, 3, 1);
    connect(columnStep_, &QSlider::valueChanged, this, [this, columnText](int v) {
        surface_->settings().columnStep = v;
        columnText->setNum(v);
        Repaint();
    });
    connect(rowStep_, &QSlider::valueChanged, this, [this, rowText](int v) {
        surface_->settings().rowStep = v;
        rowText->setNum(v);
        Repaint();
    });
    connect(trueColour_, &QCheckBox::clicked, this, &C3DDlg::SetTrueColour);
    connect(polygon_, &QCheckBox::clicked, this, [this](bool on) {
        surface_->settings().filled = on;
        Repaint();
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(trueColour_);
    layout->addWidget(polygon_);
    layout->addWidget(modeGroup);
    layout->addWidget(slice);
    layout->addStretch();
    return page;
}

// Builds six sliders in two groups of three: light strengths shown as fractions, and the light's
// position in the model's own units. X runs to the model's width, Y to twice its maximum luminance
// and Z to its height, so the surface must exist first.
QWidget* C3DDlg::MakeLightingPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("LightingPage"));
    light_ = new QCheckBox(lngx_string("ids_3denablelight"), page);
    light_->setObjectName(QStringLiteral("1660"));
    connect(light_, &QCheckBox::clicked, this, &C3DDlg::SetLighting);
    const SurfaceModel& model = surface_->model();
    struct Row {
        // The object name of the slider, the object name of its value label, and the caption: a
        // string key in the first three rows, a plain axis letter in the others.
        const char *id, *text, *key;
        int hi, tick;
    };
    const Row rows[6] = {
        {"1662", "1669", "ids_3dambient", 100, 10},
        {"1664", "1668", "ids_3dspecular", 50, 5},
        {"1666", "1667", "ids_3dshininess", 100, 10},
        {"1671", "1672", "X", model.width(), model.width() / 10},
        {"1674", "1675", "Y", 2 * model.maximumLuminance(), 2 * model.maximumLuminance() / 10},
        {"1677", "1678", "Z", model.height(), model.height() / 10}};
    auto* parameters = new QGroupBox(lngx_string("ids_3dlightparams"), page);
    auto* position = new QGroupBox(lngx_string("ids_3dlightpos"), page);
    auto* pl = new QGridLayout(parameters);
    auto* ql = new QGridLayout(position);
    for (int i = 0; i < 6; ++i) {
        QWidget* group = i < 3 ? parameters : position;
        QGridLayout* grid = i < 3 ? pl : ql;
        // A maximum of at least 1 keeps span below from being 0. A black picture with maximum
        // luminance 0 gives Y the range 0 to 1.
        lightSliders_[i] = Slider(group, rows[i].id, 0, std::max(1, rows[i].hi), rows[i].tick);
        lightTexts_[i] = Value(group, rows[i].text);
        const QString label = i < 3 ? lngx_string(rows[i].key) : QString::fromLatin1(rows[i].key);
        grid->addWidget(new QLabel(label, group), i % 3, 0);
        grid->addWidget(lightSliders_[i], i % 3, 1);
        grid->addWidget(lightTexts_[i], i % 3, 2);
        connect(lightSliders_[i], &QSlider::valueChanged, this, [this, i](int v) {
            SurfaceSettings& s = surface_->settings();
            // Turns a strength slider into a fraction of its range: specular at 20 of 50 is 0.40.
            // Positions are used as they are.
            const float span = float(lightSliders_[i]->maximum() - lightSliders_[i]->minimum());
            switch (i) {
            case 0:
                s.ambient = float(v) / span;
                break;
            case 1:
                s.specular = float(v) / span;
                break;
            case 2:
                s.shininess = float(v) / span;
                break;
            case 3:
                s.light.setX(float(v));
                break;
            case 4:
                s.light.setY(float(v));
                break;
            default:
                s.light.setZ(float(v));
                break;
            }
            lightTexts_[i]->setText(i < 3 ? QString::number(double(v) / span, 'f', 2) : QString::number(v));
            Repaint();
        });
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(light_);
    layout->addWidget(parameters);
    layout->addWidget(position);
    layout->addStretch();
    return page;
}

// The pages' controls from the surface's settings.
void C3DDlg::LoadPages() {
    // This must be a copy. setValue below fires the handlers, which write the whole-number slider
    // positions back: an ambient of 0.255 becomes position 25 and would be stored as 0.25. The
    // copy is put back after the loop.
    const SurfaceSettings s = surface_->settings();
    trueColour_->setChecked(s.trueColour);
    polygon_->setChecked(s.filled);
    modes_[int(s.mode)]->setChecked(true);
    polygon_->setEnabled(s.mode != SurfaceMode::Lines);
    columnStep_->setValue(s.columnStep);
    rowStep_->setValue(s.rowStep);
    // The factors equal the slider maxima 100, 50 and 100 from MakeLightingPage, so that dividing
    // by span gives the strength back. A changed range needs the same change here.
    const int positions[6] = {int(s.ambient * 100), int(s.specular * 50), int(s.shininess * 100),
                              int(s.light.x()),     int(s.light.y()),     int(s.light.z())};
    for (int i = 0; i < 6; ++i) {
        lightSliders_[i]->setValue(positions[i]);
        lightSliders_[i]->setEnabled(s.lighting);
    }
    surface_->settings() = s; // slider rounding leaves the settings as they were
    light_->setChecked(s.lighting);
    light_->setEnabled(s.trueColour);
}

void C3DDlg::ShowAngles() {
    const SurfaceSettings& s = surface_->settings();
    for (auto [slider, text, value] :
         {std::tuple{tilt_, tiltText_, s.tilt}, std::tuple{turn_, turnText_, s.turn}}) {
        // Without the blocker, the truncated slider value would be written back as the angle. A
        // turn of 12.7 shows as 12 but stays 12.7 in the settings.
        const QSignalBlocker quiet(slider);
        slider->setValue(int(value));
        text->setNum(int(value));
    }
}

void C3DDlg::Repaint() {
    surface_->Repaint();
}

void C3DDlg::Reset() {
    surface_->ResetView();
    ShowAngles();
    LoadPages();
    // If the axes were shown, this fires toggled, and SetAxesShown then hides them, saves that
    // choice and repaints.
    axes_->setChecked(false);
}

void C3DDlg::SetAxesShown(bool shown) {
    {
        // The box's toggled signal leads back to this method, so a direct call would otherwise run
        // it a second time.
        const QSignalBlocker quiet(axes_);
        axes_->setChecked(shown);
    }
    surface_->settings().axes = shown;
    settings::Put(AppProfile(), settings::kSurfacePlotAxis, shown);
    Repaint();
}

// Lighting depends on true colour: switching it off also clears and locks the light controls. The
// saved lighting choice is not changed here. Switching it on unlocks the light box but does not
// turn the light on.
void C3DDlg::SetTrueColour(bool on) {
    surface_->settings().trueColour = on;
    trueColour_->setChecked(on);
    light_->setEnabled(on);
    if (!on) {
        light_->setChecked(false);
        surface_->settings().lighting = false;
        for (QSlider* slider : lightSliders_)
            slider->setEnabled(false);
    }
    Repaint();
}

// Saves the choice and applies it. Turning the light on also turns on true colour; that call does
// not come back here, so there is no loop. Turning it off leaves true colour as it is.
void C3DDlg::SetLighting(bool on) {
    settings::Put(AppProfile(), settings::kSurfacePlotEnableLight, on);
    surface_->settings().lighting = on;
    light_->setChecked(on);
    for (QSlider* slider : lightSliders_)
        slider->setEnabled(on);
    if (on)
        SetTrueColour(true);
    Repaint();
}

// Expects 0, 1 or 2, the index of the radio button.
void C3DDlg::SetMode(int mode) {
    SurfaceSettings& s = surface_->settings();
    s.mode = SurfaceMode(mode);
    for (int i = 0; i < 3; ++i)
        modes_[i]->setChecked(i == mode);
    polygon_->setEnabled(mode != 0);
    // Line mode is not filled, but the box keeps its tick. With it ticked, going to mode 0 clears
    // filled, and going on to mode 1 sets it again.
    s.filled = mode != 0 && polygon_->isChecked();
    Repaint();
}

void C3DDlg::ToggleExpand() {
    expanded_ = !expanded_;
    expand_->setText(expanded_ ? QStringLiteral("<<") : QStringLiteral(">>"));
    // The dialog grows by the pages' width rather than narrowing the surface.
    if (QWidget* panel = findChild<QWidget*>(QStringLiteral("expandedPanel"))) {
        // The same amount is added and later removed: with a hint of 260 and a spacing of 6, a
        // width of 720 grows to 986 and returns to 720 on folding.
        const int extra = panel->sizeHint().width() + layout()->spacing();
        panel->setVisible(expanded_);
        resize(width() + (expanded_ ? extra : -extra), height());
    }
}

// The surface is a direct child of the dialog, so its geometry and the mouse positions share the
// dialog's coordinates.
bool C3DDlg::OverSurface(QPoint p) const {
    return surface_->geometry().contains(p);
}

// A drag can start only over the surface: the left button rotates and the right one pans. Another
// button pressed there clears both flags.
void C3DDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!OverSurface(p))
        return;
    last_ = p;
    rotating_ = event->button() == Qt::LeftButton;
    panning_ = event->button() == Qt::RightButton;
}

void C3DDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Outside the surface last_ is not moved on. A drag that leaves at x = 100 and comes back at x
    // = 130 applies the 30 pixels in one step.
    if (!(rotating_ || panning_) || !OverSurface(p))
        return;
    SurfaceSettings& s = surface_->settings();
    if (rotating_) {
        SurfaceRotate(s, p.x() - last_.x(), p.y() - last_.y());
        // Keeps the angle sliders and their numbers in step with the drag.
        ShowAngles();
    } else {
        s.panX += p.x() - last_.x();
        s.panY += p.y() - last_.y();
    }
    // Moves the reference point on, so the next event adds just its own distance and not the whole
    // way from the press.
    last_ = p;
    Repaint();
}

// A release anywhere ends the drag, so a button let go outside the surface leaves none running.
void C3DDlg::mouseReleaseEvent(QMouseEvent*) {
    rotating_ = panning_ = false;
}

void C3DDlg::wheelEvent(QWheelEvent* event) {
    if (!OverSurface(event->position().toPoint()))
        return;
    // Uses the vertical wheel angle, which Qt gives in eighths of a degree: 120 for one step of a
    // common wheel. The surface's width goes along with it.
    SurfaceWheel(surface_->settings(), event->angleDelta().y(), surface_->width());
    Repaint();
}

// Returns false without opening anything for a missing, empty or non-24-bit picture. Otherwise it
// blocks until the dialog is closed and returns true, however it was closed.
bool ShowSurfacePlot(const PackedDib* image, QWidget* parent) {
    if (!image || image->empty() || image->bitCount() != 24)
        return false;
    C3DDlg dialog(*image, parent);
    dialog.exec();
    return true;
}
