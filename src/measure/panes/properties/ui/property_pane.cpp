/*
 * Turns measurement events into calls on the property grid, each kind of event choosing between a
 * rebuild, an update of the values and a refresh of one group. A hidden pane reacts only when the
 * set is cleared or reset or the active set changes, and then just forgets the shown subject.
 * Showing the pane builds the grid afresh, so events missed while hidden need no catching up.
 */
#include "measure/panes/properties/ui/property_pane.h"

#include "measure/model/measure_events.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/ui/property_list.h"

#include <QVBoxLayout>

CPropertyPane::CPropertyPane(QWidget* parent) : QWidget(parent), list_(new CPropertyList(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    // Focus given to the pane goes on to the grid, as the frame has nothing to edit.
    setFocusProxy(list_);
    MeasureEvents& events = TheMeasureEvents();
    connect(&events, &MeasureEvents::forPropertyPane, this,
            [this](LayerSet*, MeasureEvent code, const void* detail) { OnMeasureEvent(int(code), detail); });
    // A moved or reshaped object reaches the pane once, as the broadcast's ShapesChanged.
    connect(&events, &MeasureEvents::activeLayerSetChanged, this, [this](LayerSet*) {
        if (isVisible())
            list_->RebuildForSelection();
        else
            list_->Forget();
    });
    connect(&events, &MeasureEvents::layerRenamedForPropertyPane, this, [this](LayerSet*) {
        if (isVisible())
            list_->RebuildForSelection();
    });
}

// The list is a child widget, so Qt deletes it together with the pane.
CPropertyPane::~CPropertyPane() = default;

void CPropertyPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Items and subject go before the rebuild, so nothing from an earlier showing is carried over.
    list_->RemoveAllItems();
    list_->Forget();
    list_->RebuildForSelection();
}

void CPropertyPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    list_->RemoveAllItems();
    list_->Forget();
    list_->ClearKept();
}

void CPropertyPane::OnMeasureEvent(int code, const void* detail) {
    switch (MeasureEvent(code)) {
    case MeasureEvent::SetCleared:
    case MeasureEvent::SetReset:
        // A hidden pane shows nothing and is rebuilt when it shows; it only lets go of the set.
        if (isVisible())
            list_->RebuildForSelection();
        else
            list_->Forget();
        return;
    default:
        break;
    }
    // From here on the events concern the display alone, which a hidden pane does not have.
    if (!isVisible())
        return;
    switch (MeasureEvent(code)) {
    case MeasureEvent::CalibrationChanged:
    case MeasureEvent::UnitTableChanged:
    case MeasureEvent::LengthUnitChanged:
    case MeasureEvent::AngleUnitChanged:
    case MeasureEvent::DecimalsChanged:
        list_->RefreshCalculation();
        break;
    case MeasureEvent::LayerAdded:
    case MeasureEvent::LayerRemoved:
    case MeasureEvent::CurrentLayerChanged:
    case MeasureEvent::ShapesAdded:
    case MeasureEvent::ShapesRemoved:
    case MeasureEvent::SelectionChanged:
    case MeasureEvent::CompositeFinished:
        list_->RebuildForSelection();
        break;
    case MeasureEvent::ShapesChanged: {
        // For this code the detail must be a ShapeChangeInfo or null, as the cast is unchecked.
        // Null or any bit in the low byte of the flags passes true for useCache: 0x01 gives true,
        // 0x100 gives false.
        const auto* info = static_cast<const ShapeChangeInfo*>(detail);
        list_->UpdateShapeValues(!info || (info->flags & 0xFF) != 0);
        break;
    }
    case MeasureEvent::ShapePropertyChanged:
    case MeasureEvent::ShapeRenamed:
        list_->RefreshAppearance();
        break;
    case MeasureEvent::ShowAllAngleChanged:
        // The selection is the same as before, so the old items and subject are dropped first to
        // have the grid built anew.
        list_->RemoveAllItems();
        list_->Forget();
        list_->RebuildForSelection();
        break;
    case MeasureEvent::AllShapesMoved:
    case MeasureEvent::ShapeFinished:
        list_->UpdateShapeValues(true);
        break;
    default:
        break;
    }
}
