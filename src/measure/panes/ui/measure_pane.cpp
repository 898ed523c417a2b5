/*
 * Shows the active layer set's rows in a table view and turns clicks, keys, toolbar buttons and
 * measurement events into work on the model, the selection and the export files. Events arrive in
 * OnMeasureEvent, which reloads, resyncs or repaints as the reaction table says; the user's row
 * choices go through OnViewSelectionChanged to SelectRows, which changes the set. The set's
 * selection is the authority and the view's is rebuilt from it. The flag syncing_ mutes the view's
 * selection signal while the pane itself changes the view, and stale_ remembers a repaint skipped
 * while hidden. Layout changes are written to Measure().columns and take effect through Reload.
 */
#include "measure/panes/ui/measure_pane.h"

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/panes/column_presets.h"
#include "measure/panes/csv_export.h"
#include "measure/panes/html_export.h"
#include "measure/panes/ui/column_preset_manager.h"
#include "measure/panes/ui/measure_list_model.h"
#include "measure/panes/xlsx_export.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <iterator>
#include <set>

// The model, table and toolbar are children of the pane, so Qt deletes them with it. Each link is
// moved out of its own member, so one move does not disturb the others.
MeasurePane::MeasurePane(QWidget* parent, MeasurePaneLinks links)
    : QWidget(parent), model_(new MeasureListModel(this, std::move(links.findRunner))),
      table_(new QTableView(this)), toolbar_(new QToolBar(this)), openOptions_(std::move(links.openOptions)),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      styleChanged_(std::move(links.styleChanged)) {
    setObjectName(QStringLiteral("measurePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(table_);
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setAccessibleName(lngx_string("ids_sheet"));
    ModuleHost* host = ActiveModuleHost();
    // Buttons show their command's icon (text where the theme has none) and say what they do.
    auto add = [this, host](unsigned id, const char* key, auto slot) {
        const QString icon = host ? host->Window().CommandIconName(id) : QString();
        QAction* action = toolbar_->addAction(QIcon::fromTheme(icon), lngx_string(key), this, slot);
        action->setToolTip(action->text());
        return action;
    };
    // The actions collected here are those UpdateActions enables together. CSV+ joins them after
    // the separator; its reset button is kept apart because it depends on the chosen file, not on
    // objects.
    exportActions_ = {
        add(cmd::ID_MEASURE_PANE_HTML, "ids_exporthtml", [this] { ExportHtml(); }),
        add(cmd::ID_MEASURE_PANE_WORKBOOK, "ids_exportexcel", [this] { AskAndExportWorkbook(); }),
        add(cmd::ID_MEASURE_PANE_CSV, "ids_exportcsv", [this] { AskAndExportCsv(); }),
    };
    toolbar_->addSeparator();
    exportActions_.push_back(add(cmd::ID_MEASURE_PANE_CSV_PLUS, "ids_csvplus", [this] { AppendCsvPlus(); }));
    resetCsvPlus_ =
        add(cmd::ID_MEASURE_PANE_CSV_PLUS_RESET, "ids_csvplusreset", [this] { SetCsvPlusPath({}); });
    toolbar_->addSeparator();
    highlight_ = add(cmd::ID_MEASURE_PANE_HIGHLIGHT, "ids_toolbarhighlight", [this] { ToggleHighlight(); });
    subobjects_ = add(cmd::ID_MEASURE_PANE_SUBOBJECTS, "ids_showsub", [this] { ToggleSubobjects(); });
    // The slots hang on the triggered signal, which setChecked does not emit, so setting the state
    // below or in the toggle methods runs no slot.
    for (QAction* toggle : {highlight_, subobjects_})
        toggle->setCheckable(true);
    highlight_->setChecked(Options().autoHilight);
    subobjects_->setChecked(Options().showSubobj);
    toolbar_->addSeparator();
    add(cmd::ID_MEASURE_PANE_OPTIONS, "ids_settings", [this] {
        if (openOptions_)
            openOptions_(cmd::ID_MEASURE_PANE_OPTIONS);
    });

    table_->setModel(model_);
    setFocusProxy(table_); // the pane's focus is the list's
    table_->setAccessibleName(lngx_string("ids_sheet"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide(); // the first column numbers the rows
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowHeaderMenu(at); });
    // The view got its selection model from setModel above, so the connection has to come after
    // that call; giving the view another model later would leave it on the old selection model.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnViewSelectionChanged(); });
    table_->installEventFilter(this);
    MeasureEvents& events = TheMeasureEvents();
    connect(
        &events, &MeasureEvents::forMeasureList, this,
        [this](LayerSet* set, MeasureEvent code, const void* detail) { OnMeasureEvent(set, code, detail); });
    // The list shows the active image's objects, before the other panes hear of the change.
    connect(&events, &MeasureEvents::activeSetForMeasureList, this, [this] { Reload(); });
    Reload();
}

MeasurePane::~MeasurePane() = default;

// Takes the active set and the layout afresh, then restores what the view keeps for itself:
// widths, selection and button states. The flag syncing_ is up while the model changes its rows,
// so that a selection change caused by it does not reach the set as the user's choice.
void MeasurePane::Reload() {
    stale_ = false;
    syncing_ = true;
    model_->Reload(ActiveLayerSet(), Measure().columns);
    syncing_ = false;
    const auto& columns = model_->columns();
    // The model holds the visible columns only, and slot leads back to the layout. If its columns
    // come from slots 0, 1 and 4, section 2 takes the width of slot 4. A width of 0 leaves the
    // section as it is.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (const int width = Measure().columns.columns[std::size_t(columns[c].slot)].width; width > 0)
            table_->horizontalHeader()->resizeSection(int(c), width);
    SyncSelectionFromSet();
    UpdateActions();
}

void MeasurePane::UpdateActions() {
    // Exports need objects in some layer of the active image.
    bool any = false;
    if (LayerSet* set = model_->layerSet())
        any = set->CountShapes() > 0;
    for (QAction* action : exportActions_)
        action->setEnabled(any);
    resetCsvPlus_->setEnabled(!csvPlusPath_.isEmpty());
}

// An empty path is the reset: the next CSV+ then asks for a file again.
void MeasurePane::SetCsvPlusPath(const QString& path) {
    csvPlusPath_ = path;
    UpdateActions();
}

namespace {

// While a member of a composite object is drawn the list waits: the object's rows appear when it
// is complete (or go when it is cancelled).
bool DrawingCompositeMember() {
    const DrawingTools& tools = TheDrawingTools();
    return !tools.objectType().empty() && tools.drawType() != DT_MEAOBJ;
}

// Only news of added, changed or finished shapes is held back; a selection change, for one, gets
// through while a member is being drawn.
bool WaitsForComposite(MeasureEvent code) {
    return (code == MeasureEvent::ShapesAdded || code == MeasureEvent::ShapesChanged ||
            code == MeasureEvent::ShapeFinished) &&
           DrawingCompositeMember();
}

} // namespace

// Only the two repaints may be put off while the pane is hidden, since they leave the rows as they
// are. The other reactions change which rows exist or are selected and run at once, hidden or not.
void MeasurePane::OnMeasureEvent(LayerSet* set, MeasureEvent code, const void* detail) {
    const MeasureReactions reactions = MeasureReactionsTo(code);
    if (reactions.measureListActiveOnly && set != ActiveLayerSet())
        return; // another image's objects
    if (WaitsForComposite(code))
        return;
    switch (reactions.measureList) {
    case MeasureListReaction::None:
        return;
    case MeasureListReaction::ResetRows:
        Reload();
        return;
    case MeasureListReaction::SyncRowCount:
        // Removing rows moves the table's selection off them; that is no choice of the user's, and
        // the rows may still name objects that are gone.
        syncing_ = true;
        model_->SyncRows();
        syncing_ = false;
        // Rows are added and removed at the end only. When the second of five objects goes, row 1
        // shows what row 2 showed before, so a selection kept by row number would sit on the wrong
        // object; it is rebuilt from the set's objects.
        SyncSelectionFromSet();
        UpdateActions();
        return;
    case MeasureListReaction::ShowSelectedRow:
        SyncSelectionFromSet();
        ShowSelectedRow();
        return;
    case MeasureListReaction::RedrawAll:
    case MeasureListReaction::RedrawShapeRows:
        // Same rows, new texts: a hidden list repaints when it shows again.
        if (!isVisible()) {
            // One flag is enough, whichever rows the event named, because showEvent answers it
            // with a full Reload.
            stale_ = true;
            return;
        }
        if (reactions.measureList == MeasureListReaction::RedrawAll)
            model_->RedrawAll();
        else
            RedrawShapeRows(detail);
        return;
    }
}

// Reads detail as a ShapeChangeInfo, so only events that send that struct may be given this
// reaction. A null detail does nothing; a missing index list, a count of 0 or no current layer
// repaints every row.
void MeasurePane::RedrawShapeRows(const void* detail) {
    if (!detail)
        return;
    const auto& info = *static_cast<const ShapeChangeInfo*>(detail);
    CLayer* layer = model_->layer();
    if (!info.indices || info.count == 0 || !layer) {
        model_->RedrawAll();
        return;
    }
    std::vector<const Shape*> shapes = layer->ShapesInOrder();
    for (std::uint32_t k = 0; k < info.count; ++k) {
        const std::int32_t position = info.indices[k];
        // Indices are positions in the layer's shape order, not table rows; one outside the
        // present shapes is passed over.
        if (position < 0 || position >= std::int32_t(shapes.size()))
            continue;
        const Shape* shape = shapes[std::size_t(position)];
        model_->RedrawRow(model_->RowOf(shape));
        // Only the low byte of the flags decides: 0x100 still counts as a geometry change, 0x101
        // does not.
        if ((info.flags & 0xFF) == 0) {
            // Geometry changed: the composite object and the custom rows depend on it too.
            model_->RedrawRow(model_->GroupRowOf(shape));
            // The custom rows follow the object rows. With 6 object rows out of 8, rows 6 and 7
            // are repainted.
            for (int row = model_->ObjectRowCount(); row < model_->rowCount(); ++row)
                model_->RedrawRow(row);
        }
    }
}

// The last entry of the set's selection is taken as the newest. Row stays -1 when nothing is
// selected, and then nothing scrolls, but with highlighting on the -1 still goes to the model and
// clears the old mark.
void MeasurePane::ShowSelectedRow() {
    LayerSet* set = model_->layerSet();
    int row = -1;
    if (set && set->currentLayer() && !set->selection().selected.empty())
        row = model_->RowOf(set->selection().selected.back());
    if (row >= 0)
        table_->scrollTo(model_->index(row, 0));
    if (Options().autoHilight)
        model_->SetHotRow(row);
}

// A click has already flipped the button while a call from code has not, so the button is set from
// the option and both end alike. Switching on marks the selected object's row at once, without
// waiting for the next selection.
void MeasurePane::ToggleHighlight() {
    MeasureOptions& options = Options();
    options.autoHilight = !options.autoHilight;
    highlight_->setChecked(options.autoHilight);
    if (options.autoHilight)
        ShowSelectedRow();
    else
        model_->SetHotRow(-1);
}

void MeasurePane::ToggleSubobjects() {
    MeasureOptions& options = Options();
    options.showSubobj = !options.showSubobj;
    subobjects_->setChecked(options.showSubobj);
    // Without a settings key the switch holds for the running program only.
    if (Measure().key)
        settings::Put(*Measure().key, settings::kMeasureShowSubobjects, options.showSubobj);
    // While events are muted the option is changed and stored, but the list keeps its rows until
    // some later Reload and no announcement goes out.
    if (MeasureEventsMuted())
        return;
    Reload();
    TheMeasureEvents().AnnounceToApplication(MeasureEvent::ListLayoutChanged, nullptr, nullptr);
}

// The pane recolours nothing itself but hands the change to its maker. The callback may set the
// table's palette without coming back here, because that changes the child's palette and not the
// pane's.
void MeasurePane::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window hears of a new application palette as its own palette changing.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) &&
        styleChanged_)
        styleChanged_();
}

// Catches up with a repaint put off while hidden, and with an active image the model does not show
// yet. When neither applies, the rows and their kept texts are left alone.
void MeasurePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_ || model_->layerSet() != ActiveLayerSet())
        Reload();
}

// Rebuilds the view's selection from the set's; objects without a row in the list are left out.
// The flag is no counter: syncing_ is false on return whatever it was before, so a caller that
// needs it raised must raise it again.
void MeasurePane::SyncSelectionFromSet() {
    LayerSet* set = model_->layerSet();
    syncing_ = true;
    table_->selectionModel()->clearSelection();
    if (set)
        for (Shape* s : set->selection().selected)
            if (const int row = model_->RowOf(s); row >= 0)
                table_->selectionModel()->select(model_->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    syncing_ = false;
}

void MeasurePane::OnViewSelectionChanged() {
    if (syncing_)
        return;
    // The row numbers are copied out first, because SelectRows clears and rebuilds the very
    // selection they are read from.
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    SelectRows(rows);
}

// The first row with an object replaces the set's selection and the later ones add to it. For rows
// 2, 5 and 7, with 5 a custom row, row 2 is selected with add false, 5 is skipped and 7 is
// selected with add true.
void MeasurePane::SelectRows(const std::vector<int>& rows) {
    LayerSet* set = model_->layerSet();
    if (!set)
        return;
    syncing_ = true;
    bool add = false;
    for (int row : rows)
        if (Shape* shape = model_->SelectableShapeAt(row)) {
            SelectWithGroup(*set, shape, add);
            add = true;
        }
    // No row gave an object, so SelectWithGroup never ran; the selection is emptied here, and the
    // announcement and repaint have to follow by hand.
    if (!add) {
        set->selection().selected.clear();
        BroadcastMeasureEvent(set, MeasureEvent::SelectionChanged, set->ViewWindow());
        set->RepaintView();
    }
    syncing_ = false;
    // The view now takes what the set really holds, so a clicked row that has no object loses its
    // selection again.
    SyncSelectionFromSet();
}

bool MeasurePane::DeleteSelected() {
    LayerSet* set = model_->layerSet();
    if (!set || set->selection().selected.empty())
        return false;
    // A hook, where one is set, answers in place of the message box. What is asked about and
    // removed is the set's selection, not the table's rows.
    const auto& ask = LayerHooks().askYesNo;
    const bool yes = ask ? ask("ids_deleteobjects")
                         : QMessageBox::question(this, QString(), lngx_string("ids_deleteobjects"),
                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return false;
    DeleteSelection(*set);
    return true;
}

QString MeasurePane::CopyText() const {
    // The set puts the rows in table order whatever the order of clicking: rows 7 and 2 are copied
    // as 2, 7.
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty())
        for (int r = 0; r < model_->rowCount(); ++r)
            rows.insert(r);
    QString text;
    const int columns = model_->columnCount();
    for (int c = 0; c < columns; ++c)
        text += (c ? QStringLiteral("\t") : QString()) +
                model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    text += QLatin1Char('\n');
    for (int r : rows) {
        // The tab goes before each column but the first, so five columns get four tabs and no line
        // ends in one. The texts are the display texts the list shows.
        for (int c = 0; c < columns; ++c)
            text += (c ? QStringLiteral("\t") : QString()) + model_->index(r, c).data().toString();
        text += QLatin1Char('\n');
    }
    return text;
}

// Returning true keeps the key from the table. Delete is swallowed even when nothing was removed,
// for instance after the user answers no.
bool MeasurePane::eventFilter(QObject* watched, QEvent* event) {
    // The list's own Copy would take one cell only.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(CopyText());
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MeasurePane::SetColumnShown(int slot, bool shown) {
    if (slot < 0 || slot >= kColumnSlots)
        return;
    // The change goes into the shared layout, not the model, which learns of it by the Reload.
    Measure().columns.columns[std::size_t(slot)].visible = shown ? 1 : 0;
    Reload();
}

void MeasurePane::ShowHeaderMenu(const QPoint& at) {
    QMenu menu(this);
    const MeasureColumnTable& layout = Measure().columns;
    for (int slot = 0; slot < kColumnSlots; ++slot) {
        const ColumnSlot& s = layout.columns[std::size_t(slot)];
        // A custom slot is unused when it names no calculation, a built-in one when its code is 0.
        // Slot 0 is exempt from the second test and is listed even with code 0.
        if (s.isCustom() ? s.customGuid.empty() : (slot > 0 && s.code == 0))
            continue; // an unused slot
        QString caption = s.caption.isEmpty() ? lngx_string(BuiltInColumnCaptionKey(s.code)) : s.caption;
        QAction* action = menu.addAction(caption);
        action->setCheckable(true);
        action->setChecked(s.visible != 0);
        // Connected after setChecked, which would otherwise emit toggled and reload the list for
        // each visible column while the menu is being built.
        connect(action, &QAction::toggled, this, [this, slot](bool on) { SetColumnShown(slot, on); });
    }
    menu.addSeparator();
    QAction* select = menu.addAction(lngx_string("mnu_31576"), this, [this] {
        if (openOptions_)
            openOptions_(cmd::ID_MEASURE_LIST_SELECT_COLUMNS);
    });
    select->setObjectName(QString::number(cmd::ID_MEASURE_LIST_SELECT_COLUMNS));
    menu.addSeparator();
    menu.addAction(lngx_string("ids_savecolumnpreset"), this, [this] { AskAndAddPreset(); });
    QMenu* presets = menu.addMenu(lngx_string("ids_applycolumnpreset"));
    const auto& list = MeasureLists().presets;
    if (list.empty())
        presets->addAction(lngx_string("ids_none"))->setEnabled(false);
    // Every preset gets its entry, however many there are.
    for (std::size_t i = 0; i < list.size(); ++i)
        presets->addAction(list[i].name, this, [this, i] { ApplyPreset(int(i)); });
    menu.addAction(lngx_string("ids_presetmanagement"), this, [this] { ManagePresets(); });
    // The menu lives on the stack, so exec has to block here until it closes.
    menu.exec(table_->horizontalHeader()->mapToGlobal(at));
}

// The reverse of the width step in Reload: what the user dragged goes back into the layout. Hidden
// columns have no section and keep their stored width.
void MeasurePane::KeepColumnWidths() {
    MeasureColumnTable& layout = Measure().columns;
    const auto& columns = model_->columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        layout.columns[std::size_t(columns[c].slot)].width = table_->horizontalHeader()->sectionSize(int(c));
}

bool MeasurePane::AddPreset(const QString& name) {
    auto& presets = MeasureLists().presets;
    // Trimmed before the name test, so " Areas " clashes with "Areas"; of 300 characters the first
    // 255 are kept.
    const QString trimmed = name.trimmed().left(255);
    if (PresetNameTaken(presets, trimmed, -1)) {
        QMessageBox::information(this, QString(), lngx_string("ids_errsamename"));
        return false;
    }
    // Must come before the preset is made, which is built from the layout and would otherwise
    // carry the old widths.
    KeepColumnWidths();
    presets.push_back(MakeColumnPreset(Measure().columns, trimmed, MeasureLists(), logicalDpiX()));
    SaveColumnPresets();
    return true;
}

void MeasurePane::AskAndAddPreset() {
    // Declared outside the loop, so a refused name stands in the box again to be edited. Only
    // Cancel or a successful add ends the loop.
    QString name;
    for (;;) {
        bool ok = false;
        name = QInputDialog::getText(this, lngx_string("ids_name"), lngx_string("ids_columnpresetname"),
                                     QLineEdit::Normal, name, &ok);
        if (!ok || AddPreset(name))
            return;
    }
}

bool MeasurePane::ApplyPreset(int index) {
    const auto& presets = MeasureLists().presets;
    if (index < 0 || index >= int(presets.size()))
        return false;
    // Validation gets a copy, so whatever it changes leaves the stored preset alone.
    ColumnPreset copy = presets[std::size_t(index)];
    if (!ValidateColumnPreset(copy, MeasureLists(), logicalDpiX())) {
        QMessageBox::warning(this, QString(), lngx_string("ids_inputv"));
        return false;
    }
    ApplyColumnPreset(Measure().columns, copy, MeasureLists());
    // Captions have to be up to date before Reload, where the model takes its columns from the
    // layout.
    UpdateColumnCaptions(Measure().columns, MeasureLists());
    Reload();
    return true;
}

void MeasurePane::ManagePresets() {
    // Noted before the dialog opens: if there were no presets then, even OK replaces and saves
    // nothing.
    const bool hadPresets = !MeasureLists().presets.empty();
    ColumnPresetManager manager(MeasureLists().presets, this);
    if (manager.exec() != QDialog::Accepted || !hadPresets)
        return;
    MeasureLists().presets = manager.presets();
    SaveColumnPresets();
}

MeasureTable MeasurePane::ExportTable(bool allLayers, bool prune) const {
    LayerSet* set = model_->layerSet();
    // Without a layer set the table still has its columns but no rows.
    if (!set) {
        MeasureTable table;
        table.columns = model_->columns();
        return table;
    }
    MeasureTable table =
        CollectLayerSetTable(*set, model_->columns(), model_->CellSource(), Options().showSubobj,
                             allLayers ? TableLayers::All : TableLayers::Current);
    // Pruning looks at the collected rows, so a column that is empty in the current layer stays if
    // another exported layer fills it.
    if (prune)
        PruneEmptyMeasureColumns(table);
    return table;
}

void MeasurePane::ReportFailure(const QString& why) {
    QMessageBox::warning(this, QString(), lngx_string("ids_exportfailed") + QLatin1Char('\n') + why);
}

// Appending leaves the columns unpruned. Pruning depends on the rows at hand, so one append might
// write four columns and the next five, and the values would no longer line up in the file.
bool MeasurePane::ExportCsv(const QString& path, bool append) {
    QString why;
    if (WriteMeasureCsv(path, ExportTable(true, !append), append, &why,
                        settings::Get(AppProfile(), settings::kCsvUtf8)))
        return true;
    ReportFailure(why);
    return false;
}

bool MeasurePane::ExportWorkbook(const QString& path) {
    QString why;
    if (WriteMeasureWorkbook(path, ExportTable(false, true), &why, &MeasureLists()))
        return true;
    ReportFailure(why);
    return false;
}

QString MeasurePane::ExportHtml() {
    QString title = lngx_string("ids_sheet");
    // The picture's own window (its sub-window in the main window) names the page.
    if (LayerSet* set = model_->layerSet()) {
        QWidget* frame = qobject_cast<QWidget*>(set->ViewWindow());
        // Climbs from the view to its sub-window. If there is none, frame ends as null, the name
        // stays empty and the page keeps the general title.
        while (frame && !qobject_cast<QMdiSubWindow*>(frame))
            frame = frame->parentWidget();
        // Qt's placeholder goes first, so that the sign behind the name comes last:
        // "cells.tif*[*]" becomes "cells.tif*" here and "cells.tif" below.
        QString picture = frame ? frame->windowTitle().remove(QStringLiteral("[*]")).trimmed() : QString();
        // An unsaved picture's window shows the sign after its name; the page is named by the picture.
        if (picture.endsWith(QLatin1Char('*')))
            picture = picture.chopped(1).trimmed();
        if (!picture.isEmpty())
            title = picture;
    }
    QString why;
    const QString path = WriteMeasureHtmlFile(ExportTable(true, true), title, &why);
    if (path.isEmpty()) {
        ReportFailure(why);
        return {};
    }
    // The opener's answer is not used: the page is written, and its path is returned even if no
    // program shows it.
    openUrl_(QUrl::fromLocalFile(path));
    return path;
}

void MeasurePane::AskAndExportCsv() {
    const QString path = QFileDialog::getSaveFileName(this, lngx_string("ids_exportcsv"), QString(),
                                                      lngx_string("ids_csvfilter"));
    if (!path.isEmpty())
        ExportCsv(path, false);
}

void MeasurePane::AppendCsvPlus() {
    if (csvPlusPath_.isEmpty()) {
        // Asked only while no file is chosen. The overwrite question is turned off because an
        // existing file is extended, not replaced.
        const QString path = QFileDialog::getSaveFileName(this, lngx_string("ids_csvplus"), QString(),
                                                          lngx_string("ids_csvfilter"), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        SetCsvPlusPath(path);
    }
    ExportCsv(csvPlusPath_, true);
}

void MeasurePane::AskAndExportWorkbook() {
    QString path = QFileDialog::getSaveFileName(this, lngx_string("ids_exportexcel"), QString(),
                                                lngx_string("ids_xlsxfilter"));
    if (path.isEmpty())
        return;
    // "results" becomes "results.xlsx", while "Results.XLSX" stays as typed.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // The file is opened only after it was written. If no program takes it, the message gives the
    // path so that the user can still find it.
    if (ExportWorkbook(path) && !openUrl_(QUrl::fromLocalFile(path)))
        QMessageBox::information(this, QString(), lngx_string("ids_noexcel") + QLatin1Char('\n') + path);
}
