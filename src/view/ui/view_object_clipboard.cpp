/*
 * Moves measurement objects between a view's layer set and the system clipboard as one serialized
 * block under the measurement MIME type. Every operation first turns the view into a layer set
 * with LayersWithCurrentLayer, or for pasting also through HasNoLayer, and both refuse in
 * astronomy mode. The Can functions test without changing anything; the operations repeat the
 * tests themselves and do not rely on them having been called.
 */
#include "view/ui/view_object_clipboard.h"

#include "config/app_identity.h"
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/model/object_clipboard.h"
#include "measure/objects/shape.h"
#include "view/ui/scope_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

LayerSet* LayersWithCurrentLayer(const CScopeView& view) {
    LayerSet& set = view.Document().Layers();
    // Null stands both for astronomy mode and for a set without a current layer, so callers need a
    // single test before they use currentLayer().
    return !Identity().astronomyMode && set.currentLayer() ? &set : nullptr;
}

// The data belongs to the clipboard and can be replaced at any time, so callers read it at once
// and do not keep the pointer.
const QMimeData* ClipboardData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// A view without any layer takes pasted objects into a new one; one with layers but none current
// takes nothing.
bool HasNoLayer(const CScopeView& view) {
    return !Identity().astronomyMode && view.Document().Layers().layers().empty();
}

} // namespace

bool CopiesViewObjects(const CScopeView& view) {
    return LayersWithCurrentLayer(view) != nullptr;
}

bool CanCopyViewObjects(const CScopeView& view) {
    const LayerSet* set = LayersWithCurrentLayer(view);
    return set && !set->currentLayer()->shapes().empty();
}

bool CanCutViewObjects(const CScopeView& view) {
    const LayerSet* set = LayersWithCurrentLayer(view);
    return set && !set->selection().selected.empty();
}

bool CanPasteViewObjects(const CScopeView& view) {
    // The condition groups as (current layer or no layer) ? clipboard : null, so the clipboard is
    // not touched for a view that could not take the objects.
    const QMimeData* data = LayersWithCurrentLayer(view) || HasNoLayer(view) ? ClipboardData() : nullptr;
    return data && data->hasFormat(Measure().clipboardMimeType);
}

bool CopyViewObjects(CScopeView& view, bool cut) {
    LayerSet* set = LayersWithCurrentLayer(view);
    if (!set || (cut && set->selection().selected.empty()))
        return false;
    const std::vector<std::uint8_t> block = CopyObjects(*set);
    // An empty block leaves the clipboard with what it held.
    if (block.empty())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(Measure().clipboardMimeType,
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    // The selection is removed only once its copy is on the clipboard; a cut that returned earlier
    // has deleted nothing.
    if (cut) {
        set->CallChangeCallback();
        DeleteSelection(*set);
    }
    return true;
}

bool PasteViewObjects(CScopeView& view) {
    // Remembered before the layer is added, because HasNoLayer would answer false from then on and
    // the draw type below would not be set.
    const bool newLayer = HasNoLayer(view);
    LayerSet* set = newLayer ? &view.Document().Layers() : LayersWithCurrentLayer(view);
    const QMimeData* data = set ? ClipboardData() : nullptr;
    if (!data || !data->hasFormat(Measure().clipboardMimeType))
        return false;
    if (newLayer)
        set->AddLayer(nullptr);
    const QByteArray bytes = data->data(Measure().clipboardMimeType);
    const bool pasted = PasteObjects(
        *set, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    // The pasted objects can be edited at once.
    if (newLayer)
        view.SetDrawType(DT_SELECT);
    return pasted;
}

bool DeleteViewObjects(CScopeView& view) {
    LayerSet* set = LayersWithCurrentLayer(view);
    if (!set || set->selection().selected.empty())
        return false;
    const DrawingTools& tools = TheDrawingTools();
    // Without a question hook the objects go at once. Declining the question still returns true,
    // because the command was handled.
    if (!tools.askRemove || tools.askRemove())
        DeleteSelection(*set);
    return true;
}
