/*
 * Runs the modeless dialog in which channels are given dyes, shifted, adjusted and composed into
 * one colour image. The session holds the channels and the composite; the widgets only mirror it.
 * A user action changes the session, refills the lists when the set of listed channels or their
 * look changed, and then goes through Changed, which refreshes the controls and sends the
 * composite to the target window. Open must succeed before there is anything to release, and the
 * ways of closing all end in Finish, which does its work once. Presets are kept beside the copy
 * last read, which serves as the base when they are merged into the settings.
 */
#include "composite/colour/ui/colour_composite_dialog.h"

#include "composite/colour/composite_preset_store.h"
#include "composite/colour/ui/colour_picker_dialog.h"
#include "composite/colour/ui/composite_preset_dialogs.h"
#include "composite/colour/ui/composite_source_order_dialog.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleHints>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Attached to the preset menu's actions as their data. Presets count up from the last number here,
// so the 32 allowed take 31480 to 31511.
constexpr int kSavePresetCommand = 31479;
constexpr int kManagePresetsCommand = 31470;
constexpr int kFirstPresetCommand = 31480;

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QString Named(const char* id) {
    return QString::fromLatin1(id);
}

// The repeat of a held arrow follows the keyboard's repeat rate.
int ArrowRepeatMilliseconds() {
    // A rate of 30 a second gives 33 ms. Rates above 100 are held at 10 ms, and a rate of zero or
    // less, which cannot be divided by, gives 250 ms.
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return rate > 0 ? std::max(10, 1000 / rate) : 250;
}

} // namespace

// The target is both the parent and the window that receives the composite messages. Build runs
// once, here; Open only refills the controls.
ColourCompositeDialog::ColourCompositeDialog(QWidget* target) : QDialog(target), target_(target) {
    setModal(false);
    setWindowTitle(lngx_string("IDD_COLOR_COMPOSITE"));
    Build();
}

// Releases the composite even if the dialog was never closed. Finish still uses the session and
// the child widgets, which live until this body has ended.
ColourCompositeDialog::~ColourCompositeDialog() {
    Finish();
}

// Creates the controls and connects them. Initial values are set before the connections, so that
// no handler runs on a session that has not been opened.
void ColourCompositeDialog::Build() {
    auto* layout = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    sources_ = new QComboBox(this);
    sources_->setObjectName(Named("1178"));
    sources_->setAccessibleName(lngx_string("ids_sourceimages"));
    sourceOrder_ = new QPushButton(QStringLiteral("..."), this);
    sourceOrder_->setObjectName(Named("1101"));
    sourceOrder_->setAccessibleName(lngx_string("IDD_COMPOSITE_AVA"));
    sourceOrder_->setToolTip(lngx_string("IDD_COMPOSITE_AVA"));
    add_ = new QPushButton(lngx_string("ids_addchannel"), this);
    add_->setObjectName(Named("1175"));
    sourceRow->addWidget(sources_, 1);
    sourceRow->addWidget(sourceOrder_);
    sourceRow->addWidget(add_);
    layout->addLayout(sourceRow);

    // Row n stands for entry n of session_.ListedChannels(). Column 0 is the visibility check box,
    // column 1 the dye and column 2 the name; the click handlers below depend on that order.
    list_ = new QTableWidget(0, 3, this);
    list_->setObjectName(Named("1185"));
    list_->setHorizontalHeaderLabels(
        {lngx_string("ids_en"), lngx_string("ids_dye"), lngx_string("ids_name")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setMinimumHeight(120);
    layout->addWidget(list_, 1);

    auto* listButtons = new QHBoxLayout;
    delete_ = new QPushButton(lngx_string("ids_delete"), this);
    delete_->setObjectName(Named("1181"));
    setColour_ = new QPushButton(lngx_string("ids_setcolor"), this);
    setColour_->setObjectName(Named("1255"));
    preset_ = new QToolButton(this);
    preset_->setObjectName(Named("1092"));
    preset_->setText(lngx_string("ids_presetmenu"));
    preset_->setPopupMode(QToolButton::InstantPopup);
    auto* presetMenu = new QMenu(preset_);
    preset_->setMenu(presetMenu);
    // Refilled each time it opens, because the presets, the number of channels and what is shown
    // may all have changed since the last time.
    connect(presetMenu, &QMenu::aboutToShow, this, [this, presetMenu] { FillPresetMenu(*presetMenu); });
    listButtons->addWidget(delete_);
    listButtons->addWidget(setColour_);
    listButtons->addStretch(1);
    listButtons->addWidget(preset_);
    layout->addLayout(listButtons);

    auto* adjust = new QGroupBox(lngx_string("ids_adjust"), this);
    auto* adjustLayout = new QHBoxLayout(adjust);
    auto* modes = new QVBoxLayout;
    all_ = new QRadioButton(lngx_string("ids_all"), adjust);
    all_->setObjectName(Named("1195"));
    selected_ = new QRadioButton(lngx_string("ids_selected"), adjust);
    selected_->setObjectName(Named("1200"));
    selected_->setChecked(true);
    modes->addWidget(all_);
    modes->addWidget(selected_);
    modes->addStretch(1);
    adjustLayout->addLayout(modes);

    auto* registration = new QGroupBox(lngx_string("ids_registration"), adjust);
    auto* grid = new QGridLayout(registration);
    // Up adds 1 to y and down takes 1 away, so y offsets grow upwards. Qt::NoArrow marks the
    // middle button, which resets the offsets instead of moving.
    const struct {
        const char* id;
        Qt::ArrowType arrow;
        const char* name;
        int row, column, dx, dy;
    } arrows[] = {{"1346", Qt::UpArrow, "ids_up", 0, 1, 0, 1},
                  {"1225", Qt::LeftArrow, "ids_left", 1, 0, -1, 0},
                  {"1205", Qt::NoArrow, "ids_origin", 1, 1, 0, 0},
                  {"1213", Qt::RightArrow, "ids_right", 1, 2, 1, 0},
                  {"1350", Qt::DownArrow, "ids_down", 2, 1, 0, -1}};
    // The bound is the size of arrows_, so that array and the table above must keep the same
    // number of entries.
    for (std::size_t i = 0; i < arrows_.size(); ++i) {
        const auto& a = arrows[i];
        auto* button = new QToolButton(registration);
        button->setObjectName(Named(a.id));
        button->setAccessibleName(lngx_string(a.name));
        if (a.arrow == Qt::NoArrow) {
            button->setText(QStringLiteral("0,0"));
            connect(button, &QToolButton::clicked, this, [this] { ResetOffsets(); });
        } else {
            button->setArrowType(a.arrow);
            // Under auto-repeat Qt emits clicked again and again while the button is held, so each
            // repeat is one more step of Move.
            button->setAutoRepeat(true);
            button->setAutoRepeatInterval(ArrowRepeatMilliseconds());
            // Copied into locals because the table is gone when Build returns, while the connected
            // lambda lives as long as the button.
            const int dx = a.dx, dy = a.dy;
            connect(button, &QToolButton::clicked, this, [this, dx, dy] { Move(dx, dy); });
        }
        grid->addWidget(button, a.row, a.column);
        arrows_[i] = button;
    }
    offsetX_ = new QLineEdit(registration);
    offsetX_->setObjectName(Named("1228"));
    offsetY_ = new QLineEdit(registration);
    offsetY_->setObjectName(Named("1230"));
    for (QLineEdit* e : {offsetX_, offsetY_}) {
        e->setReadOnly(true);
        e->setMaximumWidth(64);
    }
    offsetX_->setAccessibleName(QStringLiteral("X"));
    offsetY_->setAccessibleName(QStringLiteral("Y"));
    grid->addWidget(offsetX_, 3, 0, 1, 2);
    grid->addWidget(offsetY_, 3, 2, 1, 2);
    adjustLayout->addWidget(registration);

    auto* contrast = new QGroupBox(lngx_string("ids_contrast"), adjust);
    auto* levels = new QGridLayout(contrast);
    // The order brightness, contrast, gamma is shared with SetLevel and UpdateControls, which
    // address the sliders by the same index; a change here must be made there too.
    const struct {
        const char* slider;
        const char* edit;
        const char* label;
        const char* name;
    } levelControls[] = {{"1232", "1237", "B", "ids_brightness"},
                         {"1240", "1245", "C", "ids_contrast"},
                         {"1242", "1308", "G", "ids_gamma"}};
    for (int k = 0; k < 3; ++k) {
        const auto& c = levelControls[k];
        auto* slider = new QSlider(Qt::Vertical, contrast);
        slider->setObjectName(Named(c.slider));
        slider->setRange(0, 100);
        // Set before valueChanged is connected, or it would call SetLevel while the edits are
        // still being made.
        slider->setValue(50);
        slider->setAccessibleName(lngx_string(c.name));
        // A drag recomposes as the slider moves; the value sits at the top at 100.
        connect(slider, &QSlider::valueChanged, this, [this, k](int value) { SetLevel(k, value); });
        auto* edit = new QLineEdit(contrast);
        edit->setObjectName(Named(c.edit));
        edit->setReadOnly(true);
        edit->setMaximumWidth(40);
        edit->setAccessibleName(lngx_string(c.name));
        levels->addWidget(new QLabel(QString::fromLatin1(c.label), contrast), 0, k, Qt::AlignHCenter);
        levels->addWidget(slider, 1, k, Qt::AlignHCenter);
        levels->addWidget(edit, 2, k);
        sliders_[std::size_t(k)] = slider;
        levelEdits_[std::size_t(k)] = edit;
    }
    auto* levelButtons = new QVBoxLayout;
    bestFit_ = new QPushButton(lngx_string("ids_bestfit"), contrast);
    bestFit_->setObjectName(Named("1247"));
    reset_ = new QPushButton(lngx_string("ids_reset"), contrast);
    reset_->setObjectName(Named("1251"));
    levelButtons->addWidget(bestFit_);
    levelButtons->addWidget(reset_);
    levelButtons->addStretch(1);
    levels->addLayout(levelButtons, 0, 3, 3, 1);
    adjustLayout->addWidget(contrast);
    layout->addWidget(adjust);

    auto* bottom = new QHBoxLayout;
    new_ = new QPushButton(lngx_string("ids_new"), this);
    new_->setObjectName(Named("1234"));
    bottom->addWidget(new_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons, 1);
    layout->addLayout(bottom);

    // OK and Cancel both reach done, which calls Finish whatever the result, so Cancel does not
    // bring back an earlier composite.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, [this] { AddChosenSource(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(setColour_, &QPushButton::clicked, this, [this] { SetColourOfSelected(); });
    connect(sourceOrder_, &QPushButton::clicked, this, [this] { ShowSourceImages(); });
    connect(bestFit_, &QPushButton::clicked, this, [this] { BestFit(); });
    connect(reset_, &QPushButton::clicked, this, [this] { ResetLevels(); });
    connect(new_, &QPushButton::clicked, this, [this] { StartNew(); });
    // The two radio buttons exclude each other, so a switch in either direction toggles this one,
    // and one connection is enough.
    connect(all_, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    // The click may land anywhere in the cell; ToggleVisible finds out whether the check box
    // itself changed.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            ToggleVisible(row);
    });
    // A double click in the check box column is left out, since its clicks already switch the
    // visibility.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != 0)
            SetColourOfSelected();
    });
}

// Prepares the presets, the output record and the session for a new set of sources. When the
// session has no channels or no memory it returns before open_ is set and sends nothing to the
// target.
ColourCompositeDialog::OpenResult ColourCompositeDialog::Open(const std::vector<CompositeSource>& sources) {
    // When nothing is stored, the presets from the last time stay.
    if (auto stored = ReadStoredPresets(AppProfile()))
        presets_ = std::move(*stored);
    // The list as it was read, kept as the base against which StorePresetsMerged tells this
    // instance's changes from those of others.
    presetsRead_ = presets_;
    output_ = CompositeOutput{};
    all_->setChecked(false);
    selected_->setChecked(true);
    switch (session_.Open(sources)) {
    case ColourCompositeSession::OpenResult::NoChannels:
        return OpenResult::NoImages;
    case ColourCompositeSession::OpenResult::NoMemory:
        return OpenResult::NoMemory;
    case ColourCompositeSession::OpenResult::Opened:
        break;
    }
    // From here on Finish has something to release.
    open_ = true;
    FillChannelLists();
    UpdateControls();
    return OpenResult::Opened;
}

// Translates the selected row into an index into session_.Channels(), or -1. With ListedChannels()
// giving 2, 0, row 1 is channel 0. The methods that act on one channel go through this, as row
// numbers and channel numbers differ.
int ColourCompositeDialog::SelectedChannel() const {
    const int row = list_->currentRow();
    // A table can have a current row with nothing selected, so both are tested.
    if (row < 0 || list_->selectedItems().isEmpty())
        return -1;
    const std::vector<int> listed = session_.ListedChannels();
    return row < int(listed.size()) ? listed[std::size_t(row)] : -1;
}

void ColourCompositeDialog::SelectRow(int row) {
    list_->selectRow(row);
}

CompositeTarget ColourCompositeDialog::Target() const {
    return all_->isChecked() ? CompositeTarget::All : CompositeTarget::Selected;
}

// Rebuilds the source box and the channel table from the session. It leaves the other controls as
// they were, so callers follow it with UpdateControls or Changed.
void ColourCompositeDialog::FillChannelLists() {
    // Keeps the selection signal from running UpdateControls on a half-filled table.
    const QSignalBlocker blockList(list_);
    const int keep = sources_->currentIndex();
    sources_->clear();
    // The channel index travels as the item's data, because the position in the box counts waiting
    // channels only. AddChosenSource reads it back.
    for (int i : session_.WaitingChannels())
        sources_->addItem(session_.Channels()[std::size_t(i)].name, i);
    // Holds the old position within the new entries: 5 with three entries becomes 2, and -1
    // becomes 0. With no entries both bounds are -1, which means no choice.
    sources_->setCurrentIndex(std::clamp(keep, sources_->count() ? 0 : -1, sources_->count() - 1));
    const std::vector<int> listed = session_.ListedChannels();
    list_->setRowCount(int(listed.size()));
    for (int row = 0; row < int(listed.size()); ++row) {
        const CompositeChannel& c = session_.Channels()[std::size_t(listed[std::size_t(row)])];
        auto* check = new QTableWidgetItem;
        // Being checkable lets Qt flip the box on a click by itself; the session learns of it in
        // ToggleVisible.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        list_->setItem(row, 0, check);
        // A background channel shows a word in place of a colour patch.
        auto* dye = new QTableWidgetItem(c.background ? lngx_string("ids_background_channel") : QString());
        dye->setTextAlignment(Qt::AlignCenter);
        if (!c.background)
            dye->setBackground(ToQColor(c.dye));
        list_->setItem(row, 1, dye);
        list_->setItem(row, 2, new QTableWidgetItem(c.name));
    }
    list_->resizeColumnToContents(0);
}

// Sets what is enabled and which numbers show, from the session and the selection alone. It
// changes nothing in the session, so it may be called at any time.
void ColourCompositeDialog::UpdateControls() {
    const bool waiting = sources_->count() > 0;
    sources_->setEnabled(waiting);
    add_->setEnabled(waiting);
    sourceOrder_->setEnabled(session_.Channels().size() > 1);
    const int channel = SelectedChannel();
    delete_->setEnabled(channel >= 0);
    // A background channel has no dye to choose; SetColourOfSelected makes the same test, since a
    // double click does not pass through this button.
    setColour_->setEnabled(channel >= 0 && !session_.Channels()[std::size_t(channel)].background);
    const bool rows = list_->rowCount() > 0;
    // In the All mode one listed channel is enough. In the Selected mode a row must be selected
    // too.
    const bool target = rows && (Target() == CompositeTarget::All || channel >= 0);
    for (QToolButton* a : arrows_)
        a->setEnabled(target);
    for (QSlider* s : sliders_)
        s->setEnabled(target);
    bestFit_->setEnabled(target);
    reset_->setEnabled(target);
    new_->setEnabled(rows);

    int x = 0, y = 0;
    // Starts at 50 for all three, so the sliders rest in the middle when there is no target.
    ChannelLevels levels;
    if (target && Target() == CompositeTarget::All) {
        x = session_.Globals().offsetX;
        y = session_.Globals().offsetY;
        levels = session_.Globals().levels;
    } else if (target) {
        const CompositeChannel& c = session_.Channels()[std::size_t(channel)];
        x = c.offsetX;
        y = c.offsetY;
        levels = c.levels;
    }
    // The number is padded to three places, so 5 shows as "X:  5"; without a target only the
    // letter stays.
    offsetX_->setText(target ? QString::asprintf("X:%3d", x) : QStringLiteral("X:"));
    offsetY_->setText(target ? QString::asprintf("Y:%3d", y) : QStringLiteral("Y:"));
    const int values[3] = {levels.brightness, levels.contrast, levels.gamma};
    for (int k = 0; k < 3; ++k) {
        levelEdits_[std::size_t(k)]->setText(target ? QString::number(values[k]) : QString());
        // Without the block, merely selecting another row would move the sliders, and each would
        // call SetLevel, which composes, sends and comes back here.
        const QSignalBlocker block(sliders_[std::size_t(k)]);
        sliders_[std::size_t(k)]->setValue(values[k]);
    }
}

// The last step of an edit. It does not compose: code that writes to a channel directly, as for a
// dye or the visibility, calls session_.Compose() first, or the old image would be sent.
void ColourCompositeDialog::Changed() {
    UpdateControls();
    Send(CompositeOutputMode::Show);
}

// Fills the output record and sends its address with the mode. The image pointer leads into the
// session and is not a copy, so it holds only while the session keeps that composite.
void ColourCompositeDialog::Send(CompositeOutputMode mode) {
    output_.image = session_.Composite().empty() ? nullptr : &session_.Composite();
    output_.calibration = session_.Calibration();
    if (target_)
        SendScopeMessage(target_, msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&output_),
                         int(mode));
}

void ColourCompositeDialog::AddChosenSource() {
    // Counted before the channel leaves the box, for the new position further down.
    const int entries = sources_->count();
    const int index = sources_->currentIndex();
    if (index < 0)
        return;
    const int channel = sources_->currentData().toInt();
    const CompositeChannel& c = session_.Channels()[std::size_t(channel)];
    // The last flag is true only while no background channel exists, which keeps the composite to
    // one of them.
    const std::optional<PickedDye> picked =
        ColourPickerDialog::Ask(c.name, c.dye, true, !session_.HasBackgroundChannel(), this);
    if (!picked)
        return;
    session_.List(channel, picked->colour, picked->background);
    FillChannelLists();
    // One entry fewer remains, so entries - 2 is the last position: with three entries and the
    // last one added, 2 becomes 1. Otherwise the position stays, and the next waiting source moves
    // into it.
    sources_->setCurrentIndex(std::max(0, std::min(index, entries - 2)));
    Changed();
}

void ColourCompositeDialog::DeleteSelected() {
    const int channel = SelectedChannel();
    if (channel < 0)
        return;
    // Taken before the channel returns to the box. An empty box gives -1, raised to 0 so that the
    // returned channel becomes the choice.
    const int index = std::max(0, std::min(sources_->currentIndex(), sources_->count()));
    session_.Unlist(channel);
    FillChannelLists();
    sources_->setCurrentIndex(std::min(index, sources_->count() - 1));
    Changed();
}

void ColourCompositeDialog::SetColourOfSelected() {
    const int channel = SelectedChannel();
    if (channel < 0 || session_.Channels()[std::size_t(channel)].background)
        return;
    CompositeChannel& c = session_.Channels()[std::size_t(channel)];
    const std::optional<PickedDye> picked = ColourPickerDialog::Ask(c.name, c.dye, false, false, this);
    if (!picked)
        return;
    // Written straight into the session's channel, so the composite has to be rebuilt by hand.
    c.dye = picked->colour;
    session_.Compose();
    // The rebuild replaces the items of the row, so the row is selected again and the arrows and
    // sliders go on acting on the same channel.
    const int row = list_->currentRow();
    FillChannelLists();
    list_->selectRow(row);
    Changed();
}

// Target and channel are looked up at each call, so every repeat of a held arrow acts on the
// selection of that moment.
void ColourCompositeDialog::Move(int dx, int dy) {
    session_.Move(Target(), SelectedChannel(), dx, dy);
    Changed();
}

void ColourCompositeDialog::ResetOffsets() {
    session_.ResetOffsets(Target(), SelectedChannel());
    Changed();
}

// Reads the three levels of the target, replaces one and writes all three back, so the other two
// stay. The index runs from 0 to 2: brightness, contrast, gamma.
void ColourCompositeDialog::SetLevel(int which, int value) {
    ChannelLevels levels = session_.Levels(Target(), SelectedChannel());
    int* fields[3] = {&levels.brightness, &levels.contrast, &levels.gamma};
    *fields[which] = std::clamp(value, 0, 100);
    session_.SetLevels(Target(), SelectedChannel(), levels);
    Changed();
}

void ColourCompositeDialog::BestFit() {
    session_.BestFit(Target(), SelectedChannel());
    Changed();
}

void ColourCompositeDialog::ResetLevels() {
    // The empty braces are a default ChannelLevels, 50 for each, which is neutral. The offsets are
    // left alone.
    session_.SetLevels(Target(), SelectedChannel(), {});
    Changed();
}

// Starts over without closing: open_ stays true and the sources can be listed again. The target is
// sent Release, not the ReleaseAll that Finish sends.
void ColourCompositeDialog::StartNew() {
    session_.StartNew();
    all_->setChecked(false);
    selected_->setChecked(true);
    FillChannelLists();
    sources_->setCurrentIndex(sources_->count() ? 0 : -1);
    UpdateControls();
    Send(CompositeOutputMode::Release);
}

void ColourCompositeDialog::ToggleVisible(int row) {
    const std::vector<int> listed = session_.ListedChannels();
    if (row < 0 || row >= int(listed.size()))
        return;
    CompositeChannel& c = session_.Channels()[std::size_t(listed[std::size_t(row)])];
    // When cellClicked arrives Qt has already put the new state into the item, so a state equal to
    // the channel's means the box was not hit.
    const bool checked = list_->item(row, 0)->checkState() == Qt::Checked;
    if (checked == c.visible)
        return; // a click beside the check box
    c.visible = checked;
    session_.Compose();
    Changed();
}

// Stores the global settings and the channels now shown as a preset. It does nothing when the list
// is full or no channel is both listed and visible.
void ColourCompositeDialog::SavePreset(const QString& name) {
    if (int(presets_.size()) >= kMaxCompositePresets)
        return;
    const CompositeGlobals& g = session_.Globals();
    // Filled by position, so the values must follow the field order of CompositePreset.
    CompositePreset preset{name.left(kMaxCompositePresetName),
                           g.levels.brightness,
                           g.levels.contrast,
                           g.levels.gamma,
                           g.offsetX,
                           g.offsetY,
                           {}};
    // Hidden and unlisted channels are left out, so a preset saved with two of three channels
    // shown holds two, and ApplyPreset takes it only in a session of two.
    for (const CompositeChannel& c : session_.Channels())
        if (c.listed && c.visible)
            preset.channels.push_back({std::int32_t(c.dye), c.levels.brightness, c.levels.contrast,
                                       c.levels.gamma, c.offsetX, c.offsetY, c.background ? 1 : 0});
    if (preset.channels.empty())
        return;
    presets_.push_back(std::move(preset));
    // The merged list may also hold presets of other instances. It becomes the list in use and,
    // below, the base for the next merge, so that the same changes are not counted twice.
    presets_ = StorePresetsMerged(AppProfile(), presetsRead_, presets_);
    presetsRead_ = presets_;
}

// Takes a preset only when it has exactly as many channels as the session, because the loop below
// pairs them by position, not by name.
void ColourCompositeDialog::ApplyPreset(int index) {
    if (index < 0 || index >= int(presets_.size()) ||
        presets_[std::size_t(index)].channels.size() != session_.Channels().size())
        return;
    const CompositePreset& p = presets_[std::size_t(index)];
    CompositeGlobals& g = session_.Globals();
    g.levels = {p.brightness, p.contrast, p.gamma};
    g.offsetX = p.offsetX;
    g.offsetY = p.offsetY;
    for (std::size_t k = 0; k < p.channels.size(); ++k) {
        const PresetChannel& r = p.channels[k];
        CompositeChannel& c = session_.Channels()[k];
        c.background = r.background != 0;
        // The mask keeps the three colour bytes of the stored 32-bit number. A background channel
        // gets the white dye, whatever colour the preset holds.
        c.dye = c.background ? kWhiteDye : COLORREF(r.dye) & 0xFFFFFF;
        // The parser does not check ranges, so stored values are brought back to 0 to 100 here.
        c.levels = {std::clamp(r.brightness, 0, 100), std::clamp(r.contrast, 0, 100),
                    std::clamp(r.gamma, 0, 100)};
        c.offsetX = r.offsetX;
        c.offsetY = r.offsetY;
        // Channels still waiting are listed as well, so the table afterwards shows all that the
        // preset covers.
        c.listed = true;
        c.visible = true;
    }
    session_.Compose();
    FillChannelLists();
    sources_->setCurrentIndex(sources_->count() ? 0 : -1);
    Changed();
}

void ColourCompositeDialog::FillPresetMenu(QMenu& menu) {
    menu.clear();
    // The same condition as in SavePreset, so that the entry is not offered when saving would do
    // nothing.
    bool anyShown = false;
    for (const CompositeChannel& c : session_.Channels())
        anyShown = anyShown || (c.listed && c.visible);
    QAction* save = menu.addAction(lngx_string("mnu_31479"));
    save->setEnabled(int(presets_.size()) < kMaxCompositePresets && anyShown);
    connect(save, &QAction::triggered, this, [this] {
        if (const std::optional<QString> name = AskPresetName(QString(), presets_, this))
            SavePreset(*name);
    });
    QAction* manage = menu.addAction(lngx_string("mnu_31470"));
    connect(manage, &QAction::triggered, this, [this] { ManagePresets(); });
    menu.addSeparator();
    // The index caught by each lambda stays right because the menu is filled anew at each opening.
    // Presets with another number of channels are shown but disabled.
    for (int i = 0; i < int(presets_.size()); ++i) {
        QAction* apply = menu.addAction(PresetMenuText(presets_[std::size_t(i)].name));
        apply->setData(kFirstPresetCommand + i);
        apply->setEnabled(presets_[std::size_t(i)].channels.size() == session_.Channels().size());
        connect(apply, &QAction::triggered, this, [this, i] { ApplyPreset(i); });
    }
    save->setData(kSavePresetCommand);
    manage->setData(kManagePresetsCommand);
}

void ColourCompositeDialog::ManagePresets() {
    // Reads the stored list again after a change. If nothing is stored the list becomes empty,
    // unlike in Open, which keeps the old one.
    if (ManageCompositePresets(this)) {
        presets_ = ReadStoredPresets(AppProfile()).value_or(std::vector<CompositePreset>{});
        presetsRead_ = presets_;
    }
}

void ColourCompositeDialog::ShowSourceImages() {
    if (session_.Channels().size() <= 1)
        return;
    std::optional<std::vector<CompositeChannel>> order = AskSourceOrder(session_.Channels(), this);
    // Refused or cancelled, the order and the lists stay as they were.
    if (!order || !session_.Reorder(std::move(*order)))
        return;
    FillChannelLists();
    sources_->setCurrentIndex(sources_->count() ? 0 : -1);
    UpdateControls();
    // Sends only when the output record names a window; Open clears that field with the rest of
    // the record.
    if (output_.window)
        Send(CompositeOutputMode::Show);
}

// Accepting and rejecting both pass through here, so the session is closed before the dialog
// hides.
void ColourCompositeDialog::done(int result) {
    Finish();
    QDialog::done(result);
}

void ColourCompositeDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler may reject a visible dialog and so reach done; the second call of
    // Finish then returns at once.
    Finish();
    QDialog::closeEvent(event);
}

void ColourCompositeDialog::Finish() {
    if (!open_)
        return;
    // Cleared first, so that a call arriving during the steps below does nothing.
    open_ = false;
    session_.Close();
    // Refilled from the closed session, so that no row or entry still refers to its channels.
    FillChannelLists();
    // The composite went with the session, so its pointer must not go out with the last message.
    output_.image = nullptr;
    if (target_)
        SendScopeMessage(target_, msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&output_),
                         int(CompositeOutputMode::ReleaseAll));
}
