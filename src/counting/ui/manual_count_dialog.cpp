/*
 * Edits one list of count categories and shows it as a table. Categories() picks the list: the
 * attached view's overlay holds it, or the dialog itself when there is none. A change goes into
 * the list first, then RefreshCategoryNames or RefreshCounts rebuilds the cells from it, and
 * RepaintView tells the overlay when the marks' look may differ. Attach and Detach carry the
 * categories, without marks, from one window to the next through a shared store. Presets live in
 * the profile, and the exports turn the same list into a workbook, text or a marked picture in a
 * new window.
 */
#include "counting/ui/manual_count_dialog.h"

#include "controls/ui/color_button.h"
#include "counting/manual_count_drawing.h"
#include "counting/manual_count_table.h"
#include "counting/ui/manual_count_add_dialog.h"
#include "counting/ui/manual_count_colours.h"
#include "counting/ui/manual_count_export_dialog.h"
#include "counting/ui/manual_count_overlay.h"
#include "counting/ui/manual_count_set_dialogs.h"
#include "document/image_window.h"
#include "document/live_source.h"
#include "document/new_image_window.h"
#include "document/view_types.h"
#include "image/dib_convert.h"
#include "image/dib_rect_copy.h"
#include "platform/clipboard_text.h"
#include "platform/frame_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/vcore.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// These are the table's column indexes and must keep the order of the heading labels set in the
// constructor.
enum Column { CurrentColumn, NameColumn, ColourColumn, CountColumn, ShareColumn };

// Empty until a test sets it; OnAdd shows the real dialog as long as it is empty.
std::function<bool(CountCategoryTemplate&)>& AddRunner() {
    static std::function<bool(CountCategoryTemplate&)> runner;
    return runner;
}

// Leaves out the editable flag, so the list's edit triggers have no effect on these cells.
// Category names use plain items instead, which are editable by default.
QTableWidgetItem* FixedItem(const QString& text,
                            Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

// The picture an image export draws the marks on: a 24-bit copy of the view's picture, or the frame
// a live window hands over now; origin is the picture's top-left corner in mark coordinates.
struct MarkedPictureSource {
    PackedDib picture;
    QPoint origin;
    double calibration = 0; // pixels per metre; none for a live frame
    int captured = 0;       // 1 for a grabbed frame
    // Filled by the frame grab and handed to the new window only when captured is set.
    FrameMetadata metadata{};
};

// Has no value until a dialog first detaches, which differs from holding an empty list.
std::optional<std::vector<CountCategory>>& CountCategoryStore() {
    static std::optional<std::vector<CountCategory>> store;
    return store;
}

void CCountManualDlg::SetAddRunnerForTesting(std::function<bool(CountCategoryTemplate&)> runner) {
    AddRunner() = std::move(runner);
}

CCountManualDlg::CCountManualDlg(QWidget* parent)
    : QDialog(parent), list_(new QTableWidget(this)),
      add_(new QPushButton(lngx_string("ids_countadd"), this)),
      delete_(new QPushButton(lngx_string("ids_countdelete"), this)),
      reset_(new QPushButton(lngx_string("ids_countreset"), this)),
      erase_(new QPushButton(lngx_string("ids_counterase"), this)),
      sequence_(new QCheckBox(lngx_string("ids_countsequence"), this)), preset_(new QToolButton(this)),
      export_(new QToolButton(this)) {
    setObjectName(QStringLiteral("CountManual"));
    setWindowTitle(lngx_string("IDD_COUNT_MANUAL"));
    setWindowFlag(Qt::Tool);
    numbering_ = settings::Get(AppProfile(), settings::kCountManualNumbering);
    LoadCountSets(AppProfile(), sets_);

    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("IDD_COUNT_MANUAL"));
    list_->setColumnCount(5);
    list_->setHorizontalHeaderLabels({lngx_string("ids_current"), lngx_string("ids_type"),
                                      lngx_string("ids_color"), lngx_string("ids_count"),
                                      lngx_string("ids_perct")});
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    // The narrow columns take the width of their headings ("Percentage" is the widest).
    for (int column : {CurrentColumn, ColourColumn, CountColumn, ShareColumn})
        list_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    connect(list_, &QTableWidget::cellClicked, this, &CCountManualDlg::OnCellClicked);
    connect(list_, &QTableWidget::cellChanged, this, &CCountManualDlg::OnNameEdited);

    add_->setObjectName(QStringLiteral("1092"));
    delete_->setObjectName(QStringLiteral("1101"));
    reset_->setObjectName(QStringLiteral("1102"));
    erase_->setObjectName(QStringLiteral("1093"));
    erase_->setCheckable(true);
    sequence_->setObjectName(QStringLiteral("1059"));
    // Set before toggled is connected, so showing the stored value does not run SetNumbering and
    // write it back.
    sequence_->setChecked(numbering_);
    preset_->setObjectName(QStringLiteral("1131"));
    preset_->setText(lngx_string("ids_countpreset"));
    export_->setObjectName(QStringLiteral("1097"));
    export_->setText(lngx_string("ids_countmanualexport"));
    connect(add_, &QPushButton::clicked, this, &CCountManualDlg::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CCountManualDlg::DeleteCurrent);
    connect(reset_, &QPushButton::clicked, this, &CCountManualDlg::ResetCurrent);
    connect(erase_, &QPushButton::toggled, this, &CCountManualDlg::SetErasing);
    connect(sequence_, &QCheckBox::toggled, this, &CCountManualDlg::SetNumbering);
    connect(preset_, &QToolButton::clicked, this, &CCountManualDlg::ShowPresetMenu);
    connect(export_, &QToolButton::clicked, this, &CCountManualDlg::ShowExportMenu);
    auto* close = new QPushButton(lngx_string("ids_close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* side = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{add_, delete_, reset_, erase_, preset_, export_})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sequence_);
    resize(520, 300);
    RefreshCategoryNames();
}

// Makes the overlay let go of this dialog before it is destroyed. After a close there is no
// overlay left and Detach returns at once.
CCountManualDlg::~CCountManualDlg() {
    Detach();
}

ImageWindow* CCountManualDlg::View() const {
    return view_;
}

// The result refers to a different list after Attach or Detach, so a reference must not be kept
// across them.
std::vector<CountCategory>& CCountManualDlg::Categories() {
    return overlay_ ? overlay_->categories : detached_;
}

// The overlay must not be null. Detaching comes first because it puts the previous window's
// categories in the store, from which an overlay without categories is filled below. An overlay
// that already has some keeps them, marks included.
void CCountManualDlg::Attach(ImageWindow& view, std::shared_ptr<ManualCountOverlay> overlay) {
    Detach();
    view_ = &view;
    overlay_ = std::move(overlay);
    overlay_->dialog = this;
    if (overlay_->categories.empty() && CountCategoryStore())
        overlay_->categories = CategoriesWithoutMarks(*CountCategoryStore());
    // Brings the current row into the new list's range: row 4 with three categories becomes 2, and
    // with none it becomes -1.
    if (current_ >= int(Categories().size()))
        current_ = Categories().empty() ? -1 : int(Categories().size()) - 1;
    RefreshCategoryNames();
    RepaintView();
}

void CCountManualDlg::Detach() {
    if (!overlay_)
        return;
    CountCategoryStore() = CategoriesWithoutMarks(overlay_->categories);
    // The overlay loses its dialog, and overlay_ becomes null, before Changed() runs, so whatever
    // that call sets off finds the two already parted.
    overlay_->dialog = nullptr;
    // The marks go from the window with the dialog.
    std::exchange(overlay_, nullptr)->Changed();
    view_.clear();
}

void CCountManualDlg::closeEvent(QCloseEvent* event) {
    Detach();
    QDialog::closeEvent(event);
}

void CCountManualDlg::RepaintView() {
    if (overlay_)
        overlay_->Changed();
}

// Rebuilds every row from the categories and current_, then the counts and the buttons. Callers
// change the data first and call this afterwards.
void CCountManualDlg::RefreshCategoryNames() {
    // Filling cells emits cellChanged just as typing does; the flag makes OnNameEdited ignore it.
    // RefreshCounts raises and clears the same flag itself, so it is called once this part is
    // finished.
    refreshing_ = true;
    const std::vector<CountCategory>& categories = Categories();
    // A total row is added from two categories on: three categories make four rows, with the total
    // in row 3.
    const int rows = int(categories.size()) + (categories.size() >= 2 ? 1 : 0);
    list_->clearContents();
    list_->setRowCount(rows);
    for (int r = 0; r < int(categories.size()); ++r) {
        const CountCategory& category = categories[std::size_t(r)];
        auto* check = FixedItem(QString(), Qt::AlignCenter);
        // A click can toggle the box by itself, but the rows are then rebuilt from current_, which
        // decides what is checked.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(r == current_ ? Qt::Checked : Qt::Unchecked);
        list_->setItem(r, CurrentColumn, check);
        auto* name = new QTableWidgetItem(CategoryDisplayName(category));
        name->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list_->setItem(r, NameColumn, name);
        auto* colour = FixedItem(QString());
        colour->setBackground(CountColour(category.colour));
        list_->setItem(r, ColourColumn, colour);
    }
    if (categories.size() >= 2)
        list_->setItem(rows - 1, NameColumn, FixedItem(lngx_string("ids_total")));
    refreshing_ = false;
    RefreshCounts();
    UpdateButtons();
}

// Replaces just the count and share cells, so the rows must already match the categories. With two
// categories of 3 and 1 marks the total row, row 2, shows 4 and 100%; without marks its share
// stays blank.
void CCountManualDlg::RefreshCounts() {
    refreshing_ = true;
    const std::vector<CountCategory>& categories = Categories();
    const std::size_t total = TotalMarks(categories);
    for (int r = 0; r < int(categories.size()); ++r) {
        const std::size_t count = categories[std::size_t(r)].marks.size();
        list_->setItem(r, CountColumn, FixedItem(QString::number(count)));
        list_->setItem(r, ShareColumn, FixedItem(MarkShareText(count, total)));
    }
    if (categories.size() >= 2) {
        const int last = int(categories.size());
        list_->setItem(last, CountColumn, FixedItem(QString::number(total)));
        list_->setItem(last, ShareColumn, FixedItem(total ? QStringLiteral("100%") : QString()));
    }
    refreshing_ = false;
}

// Adding needs an attached view, while exporting needs only a category in the list.
void CCountManualDlg::UpdateButtons() {
    const bool hasCurrent = current_ >= 0 && current_ < int(Categories().size());
    delete_->setEnabled(hasCurrent);
    reset_->setEnabled(hasCurrent);
    export_->setEnabled(!Categories().empty());
    add_->setEnabled(overlay_ != nullptr);
}

// The new category goes to the end and becomes the current one.
void CCountManualDlg::AddCategory(const CountCategoryTemplate& category) {
    Categories().push_back(CountCategory{category, {}});
    current_ = int(Categories().size()) - 1;
    RefreshCategoryNames();
    RepaintView();
}

void CCountManualDlg::OnAdd() {
    CountCategoryTemplate category;
    if (AddRunner()) {
        if (!AddRunner()(category))
            return;
    } else {
        // The suggested colour follows from the number of categories: with three in the list, it
        // is the default colour of index 3.
        CCountManualAddDlg dialog(DefaultCountColour(Categories().size()), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        category = dialog.Category();
    }
    AddCategory(category);
}

// Works as a switch: choosing the current row again, or an index outside the list, leaves no
// category current. Unchecking the erase button passes through SetErasing(false), which does not
// touch current_.
void CCountManualDlg::SetCurrent(int index) {
    if (index == current_ || index < 0 || index >= int(Categories().size())) {
        current_ = -1;
    } else {
        current_ = index;
        // Choosing a category to mark ends erasing.
        erase_->setChecked(false);
    }
    RefreshCategoryNames();
}

void CCountManualDlg::DeleteCurrent() {
    std::vector<CountCategory>& categories = Categories();
    if (current_ < 0 || current_ >= int(categories.size()))
        return;
    categories.erase(categories.begin() + current_);
    // Later categories move down by one, so the old index would now name the next category.
    current_ = -1;
    RefreshCategoryNames();
    RepaintView();
}

void CCountManualDlg::ResetCurrent() {
    std::vector<CountCategory>& categories = Categories();
    if (current_ < 0 || current_ >= int(categories.size()))
        return;
    categories[std::size_t(current_)].marks.clear();
    // The category itself stays, so names, colours and buttons need no rebuild.
    RefreshCounts();
    RepaintView();
}

// Erasing and a current category exclude each other. When called from code, setChecked re-enters
// this method through toggled; the inner call clears current_, and the outer one then finds
// nothing left to do.
void CCountManualDlg::SetErasing(bool on) {
    erasing_ = on;
    if (erase_->isChecked() != on)
        erase_->setChecked(on);
    if (on && current_ >= 0) {
        current_ = -1;
        RefreshCategoryNames();
    }
}

void CCountManualDlg::SetNumbering(bool on) {
    numbering_ = on;
    if (sequence_->isChecked() != on)
        sequence_->setChecked(on);
    // The setting is written at each switch, not when the dialog closes.
    settings::Put(AppProfile(), settings::kCountManualNumbering, on);
    RepaintView();
}

void CCountManualDlg::OnCellClicked(int row, int column) {
    std::vector<CountCategory>& categories = Categories();
    // This also turns away the total row, whose index equals the number of categories.
    if (row < 0 || row >= int(categories.size()))
        return;
    if (column == CurrentColumn) {
        SetCurrent(row);
    } else if (column == ColourColumn) {
        CountCategory& category = categories[std::size_t(row)];
        const QColor automatic = CountColour(DefaultCountColour(std::size_t(row)));
        auto* popup =
            new CMFCColorPopupMenuEx(CountPalette(), CountColour(category.colour), automatic, 5, this);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        // The popup stays open after this method returns and the list may shrink meanwhile. The
        // handler therefore keeps the row number instead of a reference and tests it again. An
        // invalid colour means the automatic one, the default for that row.
        connect(popup, &CMFCColorPopupMenuEx::chosen, this, [this, row, automatic](const QColor& colour) {
            if (row >= int(Categories().size()))
                return;
            Categories()[std::size_t(row)].colour = CountColorref(colour.isValid() ? colour : automatic);
            RefreshCategoryNames();
            RepaintView();
        });
        const QRect cell = list_->visualItemRect(list_->item(row, column));
        // The cell's rectangle is in viewport coordinates, so it is mapped from the viewport to
        // place the popup under the cell.
        popup->move(list_->viewport()->mapToGlobal(cell.bottomLeft()));
        popup->show();
        popup->setFocus();
    }
}

void CCountManualDlg::OnNameEdited(int row, int column) {
    std::vector<CountCategory>& categories = Categories();
    if (refreshing_ || column != NameColumn || row < 0 || row >= int(categories.size()))
        return;
    const QString name = list_->item(row, column)->text().trimmed();
    // An empty name keeps the old one.
    if (!name.isEmpty())
        categories[std::size_t(row)].name = name;
    // Runs for a rejected name too, so the cell shows the category's name again instead of the
    // blank or untrimmed text typed.
    RefreshCategoryNames();
}

void CCountManualDlg::ShowPresetMenu() {
    QMenu menu(this);
    QAction* save = menu.addAction(lngx_string("ids_countsetsave"), this, &CCountManualDlg::OnSave);
    save->setEnabled(!Categories().empty() && sets_.size() < std::size_t(kMaxCountSets));
    menu.addAction(lngx_string("ids_countsetmanage"), this, &CCountManualDlg::OnManage);
    menu.addSeparator();
    // Each entry carries its index in sets_, and sets beyond kMaxCountSets are not listed.
    for (std::size_t i = 0; i < sets_.size() && i < std::size_t(kMaxCountSets); ++i) {
        QString text = sets_[i].name;
        // Ampersands show as themselves, not as a shortcut mark.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        menu.addAction(text, this, [this, i] { ApplySet(int(i)); });
    }
    menu.exec(preset_->mapToGlobal(QPoint(0, preset_->height())));
}

void CCountManualDlg::OnSave() {
    if (Categories().empty() || sets_.size() >= std::size_t(kMaxCountSets))
        return;
    CCountManualNameDlg dialog(QString(), sets_, this);
    if (dialog.exec() == QDialog::Accepted)
        SaveSetAs(dialog.name());
}

// Checks the limits again, since it can be called without the menu that disables saving. The name
// is cut to kMaxCountSetName characters, and the whole list of sets is written at once.
void CCountManualDlg::SaveSetAs(const QString& name) {
    if (Categories().empty() || sets_.size() >= std::size_t(kMaxCountSets))
        return;
    CountSet set{name.left(kMaxCountSetName), {}};
    for (const CountCategory& category : Categories())
        set.categories.push_back(category);
    sets_.push_back(std::move(set));
    WriteCountSets(AppProfile(), sets_);
}

void CCountManualDlg::ApplySet(int index) {
    if (index < 0 || index >= int(sets_.size()))
        return;
    // The previous categories go together with their marks. current_ is kept and may lie past a
    // shorter list, which UpdateButtons, DeleteCurrent and ResetCurrent test for.
    Categories() = CategoriesOfSet(sets_[std::size_t(index)]);
    RefreshCategoryNames();
    RepaintView();
}

void CCountManualDlg::OnManage() {
    CCountManualManDlg dialog(this);
    // After OK the sets are read again from the profile; after Cancel the ones in memory stay.
    if (dialog.exec() == QDialog::Accepted)
        ReloadSets();
}

void CCountManualDlg::ReloadSets() {
    sets_.clear();
    LoadCountSets(AppProfile(), sets_);
}

void CCountManualDlg::ShowExportMenu() {
    if (Categories().empty())
        return;
    QMenu menu(this);
    menu.addAction(lngx_string("ids_countexportworkbook"), this, &CCountManualDlg::OnExportWorkbook);
    menu.addAction(lngx_string("ids_countexportclipboard"), this,
                   [this] { CopyTextToClipboard(ClipboardText()); });
    menu.addAction(lngx_string("ids_countexportimage"), this, &CCountManualDlg::OnExportImage);
    menu.exec(export_->mapToGlobal(QPoint(0, export_->height())));
}

QString CCountManualDlg::ClipboardText() const {
    // Categories() is not const because it hands out the list for editing; here it is only read.
    return ManualCountText(MakeManualCountTable(const_cast<CCountManualDlg*>(this)->Categories()));
}

void CCountManualDlg::OnExportWorkbook() {
    const QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("Excel (*.xlsx)"));
    // A cancelled file dialog gives an empty path. The workbook is opened only once it has been
    // written.
    if (!path.isEmpty() && ExportWorkbook(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool CCountManualDlg::ExportWorkbook(const QString& path) {
    QString why;
    if (WriteManualCountWorkbook(path, MakeManualCountTable(Categories()), &why))
        return true;
    QMessageBox::warning(this, windowTitle(), lngx_string("ids_countexportfail").arg(why));
    return false;
}

void CCountManualDlg::OnExportImage() {
    // The picture is taken before the settings dialog opens and passed on, so a live export shows
    // the frame from that moment, however long the dialog stays open.
    MarkedPictureSource source = PictureToExport();
    if (source.picture.empty()) {
        QMessageBox::warning(this, windowTitle(), lngx_string("ids_countimagefail"));
        return;
    }
    // The suggested mark size grows with the picture, 100 percent standing for 1024 rows: 2048
    // rows give 200 and 512 give 50. A top-down bitmap has a negative height, hence the absolute
    // value.
    CManualCountExportDlg dialog(std::abs(source.picture.height()) * 100 / 1024, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ExportImage(source, dialog.EffectivePercent(), dialog.WeightChoice());
}

// An empty picture in the result means failure: no view, no live source, or no image in the
// document. Callers test for that before drawing.
MarkedPictureSource CCountManualDlg::PictureToExport() const {
    MarkedPictureSource source;
    if (!view_)
        return source;
    if (IsLiveKind(view_->Kind())) {
        // A live window exports the frame grabbed now; a selection crops it, and the marks, kept in
        // whole-frame pixels, move with the crop's corner.
        const LiveSource* live = view_->Live();
        if (!live)
            return source;
        QRect crop;
        if (view_->HasSelection())
            crop = SelectionCopyRect(view_->Selection(), view_->PictureSize());
        source.picture = live->GrabFrame(crop, &source.metadata);
        source.origin = crop.isValid() ? crop.topLeft() : QPoint();
        source.captured = 1;
        return source;
    }
    const PackedDib* image = view_->Document().Image();
    if (image && !image->empty()) {
        // Palette, grey and deep pictures are drawn on as 24-bit copies.
        source.picture = image->bitCount() == 24 ? image->Clone() : Fotrix_ConvertTo24(*image);
        source.calibration = view_->Document().Calibration();
        if (!source.picture.empty()) {
            // The density fields are copied for the clone and the conversion alike, so the result
            // does not depend on what the conversion keeps.
            source.picture.header()->biXPelsPerMeter = image->header()->biXPelsPerMeter;
            source.picture.header()->biYPelsPerMeter = image->header()->biYPelsPerMeter;
        }
    }
    return source;
}

// Takes the picture anew at each call, so for a live window every export grabs another frame.
bool CCountManualDlg::ExportImage(int percent, int weightChoice) {
    const MarkedPictureSource source = PictureToExport();
    if (source.picture.empty()) {
        QMessageBox::warning(this, windowTitle(), lngx_string("ids_countimagefail"));
        return false;
    }
    return ExportImage(source, percent, weightChoice);
}

bool CCountManualDlg::ExportImage(const MarkedPictureSource& source, int percent, int weightChoice) {
    // The painter needs a direct-colour image to draw on, and this also gives it pixels separate
    // from the source picture.
    QImage picture = PackedDibToQImage(source.picture).convertToFormat(QImage::Format_RGB888);
    if (!picture.isNull()) {
        // The painter must end before the picture is converted back, which the closing of this
        // block ensures.
        QPainter painter(&picture);
        // With a crop whose corner is (100, 50), a mark at (120, 80) in the whole frame is drawn
        // at (20, 30).
        painter.translate(-source.origin);
        MarkDrawing how;
        how.fontWeight = ExportFontWeight(weightChoice);
        how.percent = percent;
        how.numbering = numbering_;
        how.dpiX = logicalDpiX();
        how.dpiY = logicalDpiY();
        DrawManualMarks(painter, Categories(), how);
    }
    PackedDib result = PackedDibFromQImage(picture);
    ImageWindow* window = nullptr;
    if (!result.empty()) {
        // Density is taken from the source picture again, as the way through QImage need not
        // preserve it exactly.
        result.header()->biXPelsPerMeter = source.picture.header()->biXPelsPerMeter;
        result.header()->biYPelsPerMeter = source.picture.header()->biYPelsPerMeter;
        NewPictureArgs args;
        args.calibration = source.calibration;
        args.captured = source.captured;
        // Points into source, which has to outlive the call that opens the window.
        args.frameMetadata = source.captured ? &source.metadata : nullptr;
        if (view_) {
            const ZoomRatio zoom = view_->Zoom();
            args.zoomNumerator = zoom.num;
            args.zoomDenominator = zoom.den;
        }
        window = OpenImageWindow(result, std::move(args));
    }
    // An empty result and a window that failed to open both end here with the same message.
    if (!window)
        QMessageBox::warning(this, windowTitle(), lngx_string("ids_countimagefail"));
    return window != nullptr;
}
