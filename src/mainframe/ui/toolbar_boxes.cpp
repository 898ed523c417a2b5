/*
 * Builds the toolbar's combo boxes, fills them and carries the user's choices to the sources, the
 * profile or the active child. MakeBox creates a box, remembers it, fills it and connects its
 * activated signal to a handler. Qt sends that signal for user choices but not for
 * setCurrentIndex, so code that selects an item and wants it to take effect calls the handler
 * itself. Sources are looked up through TheMainHost at each use and may be absent; the boxes then
 * show placeholder items. Target and image type are read from the profile and written back to it.
 */
#include "mainframe/ui/toolbar_boxes.h"

#include "mainframe/command_table.h"
#include "mainframe/main_host.h"
#include "mainframe/toolbar_box_items.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/toolbar_box_sources.h"
#include "platform/win32_math.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// Converts a length given for 96 dpi to the widget's logical dpi, rounded by MulDiv: 80 at 144 dpi
// gives 120. Without a widget the length stays as it is.
int Scaled(const QWidget* w, int px) {
    return MulDiv(px, w ? w->logicalDpiX() : 96, 96);
}

std::array<QString, 3> FitModeNames() {
    return {lngx_string("ids_zoom0"), lngx_string("ids_zoom1"), lngx_string("ids_zoom2")};
}

// Signals are blocked because clearing the box and adding its first item both move the current
// index, which listeners would take for a change. The selection is lost here, so callers set it
// again afterwards.
void ReplaceItems(QComboBox* box, const std::vector<QString>& items) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (const QString& item : items)
        box->addItem(item);
}

std::vector<QString> ItemsOf(const QComboBox* box) {
    std::vector<QString> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i));
    return items;
}

} // namespace

// activeChild is called without a check, so it must hold a callable; videoFrame may be left empty,
// as it is tested before use.
ToolbarBoxSet::ToolbarBoxSet(std::function<QMdiSubWindow*()> activeChild,
                             std::function<QMdiSubWindow*()> videoFrame, QObject* parent)
    : QObject(parent), activeChild_(std::move(activeChild)), videoFrame_(std::move(videoFrame)) {}

// Texts of all boxes are measured in the zoom box's font, or in the default font while there is no
// zoom box.
int ToolbarBoxSet::TextWidth(const QString& text) const {
    const QWidget* any = zoom_ ? static_cast<QWidget*>(zoom_) : nullptr;
    const QFontMetrics metrics = any ? any->fontMetrics() : QFontMetrics(QFont());
    return metrics.horizontalAdvance(text);
}

// The toolbar owns the new box; the members are QPointers and turn null when it is destroyed.
// Making a box for the same command again redirects the member to the newer one.
QComboBox* ToolbarBoxSet::MakeBox(unsigned id, QToolBar* toolbar) {
    if (id != cmd::ID_ZOOM_COMBO && id != cmd::ID_UNIT_COMBO && id != cmd::ID_MAGNIFICATION_COMBO &&
        id != cmd::ID_TARGET_COMBO && id != cmd::ID_IMAGE_TYPE_COMBO)
        return nullptr;
    auto* combo = new QComboBox(toolbar);
    combo->setObjectName(QString::number(id));
    const CommandLook* look = FrameCommandLook(id);
    combo->setToolTip(ToolbarTooltip(look ? look->tooltipKey : nullptr, {}));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    switch (id) {
    case cmd::ID_ZOOM_COMBO: {
        zoom_ = combo;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const char* z :
             {"10%", "20%", "25%", "33%", "50%", "67%", "75%", "100%", "150%", "200%", "300%", "400%"})
            combo->addItem(QString::fromLatin1(z));
        for (const QString& fit : FitModeNames())
            combo->addItem(fit);
        combo->setCurrentIndex(combo->findText(QStringLiteral("100%")));
        // Kept equal to what the box shows, so that a first SetZoomText of 100% finds nothing to
        // change.
        zoomText_ = QStringLiteral("100%");
        // Return is the edit's own: the box would also pick a matching item and apply it twice.
        combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this] {
            ApplyZoomCombo(true);
            FocusActiveChild();
        });
        break;
    }
    case cmd::ID_UNIT_COMBO:
        unit_ = combo;
        FillUnitCombo(true);
        connect(combo, &QComboBox::activated, this, [this] { OnUnitCombo(); });
        break;
    case cmd::ID_MAGNIFICATION_COMBO:
        magnification_ = combo;
        FillMagnificationCombo(true);
        connect(combo, &QComboBox::activated, this, [this] { OnMagnificationCombo(); });
        break;
    case cmd::ID_TARGET_COMBO:
        target_ = combo;
        FillTargetCombo();
        connect(combo, &QComboBox::activated, this, [this] { OnTargetCombo(); });
        OnTargetCombo(); // the first selection counts as a choice
        break;
    // Only ID_IMAGE_TYPE_COMBO can get here, thanks to the check at the top. A command added to
    // that check needs its own case, or it would be set up as the image type box.
    default:
        imageType_ = combo;
        FillImageTypeCombo();
        connect(combo, &QComboBox::activated, this, [this] { OnImageTypeCombo(); });
        OnImageTypeCombo(); // the first selection counts as a choice
        break;
    }
    // Has to follow the filling, as the width is measured from the items.
    FitWidth(combo, id);
    return combo;
}

// With 96 dpi, an indicator of 12 and a unit text 100 wide, the width is 100 + 12 + 24 = 136,
// above the unit box's floor of 90. Each call starts from the floor again, so a refilled box can
// also get a smaller minimum.
void ToolbarBoxSet::FitWidth(QComboBox* combo, unsigned id) const {
    // Wide enough for the longest item with the drop-down arrow; never narrower than the minimum.
    const int arrows = 2 * combo->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, combo);
    const int pad = id == cmd::ID_ZOOM_COMBO                                        ? 8
                    : id == cmd::ID_UNIT_COMBO || id == cmd::ID_MAGNIFICATION_COMBO ? 12
                                                                                    : 24;
    int width = Scaled(combo, id == cmd::ID_UNIT_COMBO ? 90 : 80);
    for (const QString& item : ItemsOf(combo))
        width = std::max(width, TextWidth(item) + Scaled(combo, pad) + arrows);
    combo->setMinimumWidth(width);
}

// Returning true ends the key press here, before the line edit sees it. This path does not call
// FocusActiveChild, whereas choosing an item from the list does.
bool ToolbarBoxSet::eventFilter(QObject* watched, QEvent* event) {
    if (zoom_ && watched == zoom_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyZoomCombo(false);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Also null for a known command whose box has not been made or is already destroyed.
QComboBox* ToolbarBoxSet::box(unsigned id) const {
    switch (id) {
    case cmd::ID_ZOOM_COMBO:
        return zoom_;
    case cmd::ID_UNIT_COMBO:
        return unit_;
    case cmd::ID_MAGNIFICATION_COMBO:
        return magnification_;
    case cmd::ID_TARGET_COMBO:
        return target_;
    case cmd::ID_IMAGE_TYPE_COMBO:
        return imageType_;
    default:
        return nullptr;
    }
}

// Shows the ratio as a whole percentage: 1 to 3 gives 33%, 2 to 3 gives 67%. The comparison is
// with the last applied text, not with the edit, so a repeated call with an unchanged zoom leaves
// a half-typed entry alone.
void ToolbarBoxSet::SetZoomText(int numerator, int denominator) {
    if (!zoom_ || denominator == 0)
        return;
    const QString text = QStringLiteral("%1%").arg(MulDiv(numerator, 100, denominator));
    if (text == zoomText_)
        return;
    zoomText_ = text;
    zoom_->setEditText(text);
}

void ToolbarBoxSet::ApplyZoomCombo(bool fromSelection) {
    if (!zoom_)
        return;
    const QString text = fromSelection && zoom_->currentIndex() >= 0 ? zoom_->itemText(zoom_->currentIndex())
                                                                     : zoom_->currentText();
    // After unreadable input such as "abc" the next SetZoomText therefore sees a difference and
    // puts the real percentage back into the box.
    zoomText_ = text; // kept even when it cannot be read
    if (fromSelection)
        zoom_->setEditText(text);
    const std::optional<int> value = ParseZoomText(text, FitModeNames());
    if (!value)
        return;
    QMdiSubWindow* active = activeChild_();
    if (ZoomBoxTarget* target = TheMainHost().Find<ZoomBoxTarget>(); target && active)
        target->ApplyZoom(active, *value);
}

// Prefers the widget inside the MDI window, as that is the one to receive the keys; an empty
// window takes the focus itself.
void ToolbarBoxSet::FocusActiveChild() {
    if (QMdiSubWindow* active = activeChild_())
        (active->widget() ? active->widget() : active)->setFocus();
}

// With refill false only the selection is brought up to date. The source's unit numbers serve
// directly as box indexes, here and in OnUnitCombo, so the items must keep the order of the
// source's units.
void ToolbarBoxSet::FillUnitCombo(bool refill) {
    if (!unit_)
        return;
    UnitBoxSource* source = TheMainHost().Find<UnitBoxSource>();
    if (refill) {
        const std::vector<QString> items =
            source ? UnitBoxItems(source->Units()) : std::vector<QString>{lngx_string("ids_pixel")};
        ReplaceItems(unit_, items);
    }
    const QSignalBlocker quiet(unit_);
    unit_->setCurrentIndex(source ? source->CurrentUnit() : 0);
    unit_->update();
}

void ToolbarBoxSet::FillMagnificationCombo(bool refill) {
    if (!magnification_)
        return;
    MagnificationBoxSource* source = TheMainHost().Find<MagnificationBoxSource>();
    const std::vector<MagnificationChoice> entries =
        source ? source->Magnifications() : std::vector<MagnificationChoice>{};
    if (refill)
        ReplaceItems(magnification_, MagnificationBoxItems(entries, lngx_string("ids_na")));
    // Without a source the list is empty and -1 is passed as the current magnification.
    const int wanted = MagnificationBoxSelection(entries, source ? source->CurrentMagnification() : -1);
    // After a refill this compares with the index the new list starts at, usually 0, and not with
    // the earlier choice. If entry 2 was chosen and still is, 0 differs from 2 and the handler
    // runs again.
    const bool changes = magnification_->currentIndex() != wanted;
    {
        const QSignalBlocker quiet(magnification_);
        magnification_->setCurrentIndex(wanted);
    }
    // A changed selection counts as the user's choice.
    if (changes)
        OnMagnificationCombo();
    magnification_->update();
}

// The focus goes back to the active child even when there is no source or no selected unit.
void ToolbarBoxSet::OnUnitCombo() {
    if (unit_ && unit_->currentIndex() >= 0)
        if (UnitBoxSource* source = TheMainHost().Find<UnitBoxSource>())
            source->SelectUnit(unit_->currentIndex());
    FocusActiveChild();
}

void ToolbarBoxSet::OnMagnificationCombo() {
    MagnificationBoxSource* source = TheMainHost().Find<MagnificationBoxSource>();
    if (magnification_ && magnification_->currentIndex() >= 0 && source) {
        // The order matters: SelectMagnificationUnit reads the current magnification back from the
        // source, so it must be set first. The camera window is told last, when magnification and
        // unit are both settled.
        source->SetCurrentMagnification(
            MagnificationForBoxItem(source->Magnifications(), magnification_->currentIndex()));
        SelectMagnificationUnit();
        if (QMdiSubWindow* video = videoFrame_ ? videoFrame_() : nullptr)
            PostScopeMessage(video->widget() ? video->widget() : video, msg::MSG_MAGNIFICATION_CHANGED, 0, 1);
    }
    FocusActiveChild();
}

// Switches the unit box to the unit that belongs to the current magnification. It leaves the unit
// alone when the magnification is not a named one, has no abbreviation or names a unit the box
// does not list.
void ToolbarBoxSet::SelectMagnificationUnit() {
    MagnificationBoxSource* source = TheMainHost().Find<MagnificationBoxSource>();
    UnitBoxSource* units = TheMainHost().Find<UnitBoxSource>();
    if (!source || !units || !unit_)
        return;
    const std::vector<MagnificationChoice> entries = source->Magnifications();
    const int current = source->CurrentMagnification();
    // Guards the indexing below; a negative number means that no magnification is current.
    if (current < 0 || current >= NamedMagnificationCount(entries))
        return;
    const QString& abbreviation = entries[std::size_t(current)].unitAbbreviation;
    if (abbreviation.isEmpty())
        return;
    const int slot = UnitSlotWithAbbreviation(units->Units(), abbreviation);
    // The slot comes from the source's list, not from the box, which may hold fewer items if it
    // was filled earlier.
    if (slot < 0 || slot >= unit_->count())
        return;
    unit_->setCurrentIndex(slot);
    // setCurrentIndex does not send activated, so the unit is passed on to its source by hand:
    // slot 2 selects item 2 and then calls SelectUnit(2).
    OnUnitCombo();
}

// Needs an existing target box; both callers make sure of it.
void ToolbarBoxSet::FillTargetCombo() {
    TargetBoxSource* source = TheMainHost().Find<TargetBoxSource>();
    const std::vector<QString> targets = source ? source->Targets() : std::vector<QString>{};
    ReplaceItems(target_, TargetBoxItems(targets, lngx_string("ids_na")));
    const QString current = settings::Get(AppProfile(), settings::kTarget);
    const QSignalBlocker quiet(target_);
    // A stored "NA" stands for no target and is handed on as an empty name instead of being looked
    // up as one.
    target_->setCurrentIndex(TargetBoxSelection(targets, current == u"NA" ? QString() : current));
}

void ToolbarBoxSet::RefillTargetCombo() {
    if (!target_)
        return;
    FillTargetCombo();
    // The new names may be longer or shorter than those the box was sized for.
    FitWidth(target_, cmd::ID_TARGET_COMBO);
    // A current target the new list lacks shows as "NA", and captures follow what the box shows.
    OnTargetCombo();
    target_->update();
}

// The index is translated through the source's present list, so the box has to be refilled when
// that list changes. The focus stays where it is, since this also runs without a user action, from
// MakeBox and RefillTargetCombo.
void ToolbarBoxSet::OnTargetCombo() {
    if (!target_)
        return;
    TargetBoxSource* source = TheMainHost().Find<TargetBoxSource>();
    const QString target =
        TargetForBoxItem(source ? source->Targets() : std::vector<QString>{}, target_->currentIndex());
    settings::Put(AppProfile(), settings::kTarget, target);
}

// Needs an existing image type box. The stored value is matched against the displayed texts, which
// come from the language strings.
void ToolbarBoxSet::FillImageTypeCombo() {
    std::vector<QString> items;
    for (const char* key : ImageTypeKeys())
        items.push_back(lngx_string(key));
    ReplaceItems(imageType_, items);
    const QSignalBlocker quiet(imageType_);
    imageType_->setCurrentIndex(
        ImageTypeBoxSelection(items, settings::Get(AppProfile(), settings::kImageType)));
}

// Passes on the texts read back from the box with the chosen index; without a box "NA" is stored.
void ToolbarBoxSet::OnImageTypeCombo() {
    const QString stored =
        imageType_ ? StoredImageType(ItemsOf(imageType_), imageType_->currentIndex()) : QStringLiteral("NA");
    settings::Put(AppProfile(), settings::kImageType, stored);
}
