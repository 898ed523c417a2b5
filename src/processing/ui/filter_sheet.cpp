/*
 * Runs a tabbed dialog that filters a target's picture and, on all pages but the kernel page,
 * previews the choice on a small section of it. readControls copies the current page's controls
 * into settings_, updateControls enables what the chosen filter uses, and apply_filter_page works
 * from settings_ and kernels_. changed() runs these steps in that order, saves the settings and
 * redraws the preview; loading_ holds it back until the constructor is done. Apply commits a
 * filtered copy to the document's history, and commits_ limits Undo to the steps made here.
 */
#include "processing/ui/filter_sheet.h"

#include "config/display_helpers.h"
#include "document/image_window.h"
#include "image/dib_convert.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "processing/dib_geometry.h"
#include "processing/kernel_grid.h"
#include "processing/morphology.h"
#include "processing/ui/auto_clipping.h"
#include "processing/ui/kernel_editor.h"
#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPreviewWidth = 160, kPreviewHeight = 120;

// Indexed by FilterPage in Apply to name the history step, so the order has to match that of the
// tabs.
const char* const kPageLabels[kFilterPageCount] = {"ids_pdenhancement", "ids_pdedge", "ids_pdmorphologic",
                                                   "ids_pdkernel"};

std::vector<QString> texts(std::initializer_list<const char*> keys) {
    std::vector<QString> out;
    for (const char* key : keys)
        out.push_back(lngx_string(key));
    return out;
}

std::vector<QString> sizes(int first) {
    std::vector<QString> out;
    // Three odd sizes: a first side of 3 gives 3, 5 and 7. The settings store the position in this
    // list, 0 to 2, not the side.
    for (int side = first; side < first + 6; side += 2)
        out.push_back(QStringLiteral("%1 x %1").arg(side));
    return out;
}

int checkedOf(const QButtonGroup* group) {
    // checkedId is -1 when no button is checked; that reads as the first choice.
    return std::max(0, group->checkedId());
}

} // namespace

// Stored numbers are cast without a range check. Later the constructor clamps the page for the
// tabs, addGroup checks no button for an unknown index, and fillKernelList falls back to row 0.
FilterSheetSettings ReadFilterSheetSettings(const Profile& profile) {
    using namespace settings;
    FilterSheetSettings s;
    s.page = FilterPage(Get(profile, kFilterCurrentPage));
    s.passes = Get(profile, kFilterPasses);
    s.strength = Get(profile, kFilterStrength);
    s.enhance.filter = EnhanceFilter(Get(profile, kEnhanceFilterType));
    s.enhance.size = Get(profile, kEnhanceSize);
    s.enhance.tile = Get(profile, kEnhanceTile);
    s.enhance.rank = Get(profile, kEnhanceRank);
    s.enhance.local = Get(profile, kEnhanceLocal);
    s.enhance.curve = EqualizeCurve(Get(profile, kEnhanceCurve));
    s.edge.filter = EdgeFilter(Get(profile, kEdgeFilterType));
    s.edge.size = Get(profile, kEdgeSize);
    s.morphology.operation = Get(profile, kMorphologyOperation);
    s.morphology.element = Get(profile, kMorphologyElement);
    s.morphology.size = Get(profile, kMorphologySize);
    s.morphology.threshold = Get(profile, kMorphologyThreshold);
    s.kernel.type = KernelPageType(Get(profile, kKernelPageType));
    s.kernel.operation = KernelOperation(Get(profile, kKernelOperation));
    s.kernel.convolution = Get(profile, kKernelConvolutionIndex);
    s.kernel.morphology = Get(profile, kKernelMorphologyIndex);
    return s;
}

// Mirrors ReadFilterSheetSettings key by key; a setting added to one needs its line in the other,
// or it is lost between two openings. Passes and strength are written once because the pages share
// them.
void WriteFilterSheetSettings(Profile& profile, const FilterSheetSettings& s) {
    using namespace settings;
    Put(profile, kFilterCurrentPage, int(s.page));
    Put(profile, kFilterPasses, s.passes);
    Put(profile, kFilterStrength, s.strength);
    Put(profile, kEnhanceFilterType, int(s.enhance.filter));
    Put(profile, kEnhanceSize, s.enhance.size);
    Put(profile, kEnhanceTile, s.enhance.tile);
    Put(profile, kEnhanceRank, s.enhance.rank);
    Put(profile, kEnhanceLocal, s.enhance.local);
    Put(profile, kEnhanceCurve, int(s.enhance.curve));
    Put(profile, kEdgeFilterType, int(s.edge.filter));
    Put(profile, kEdgeSize, s.edge.size);
    Put(profile, kMorphologyOperation, s.morphology.operation);
    Put(profile, kMorphologyElement, s.morphology.element);
    Put(profile, kMorphologySize, s.morphology.size);
    Put(profile, kMorphologyThreshold, s.morphology.threshold);
    Put(profile, kKernelPageType, int(s.kernel.type));
    Put(profile, kKernelOperation, int(s.kernel.operation));
    Put(profile, kKernelConvolutionIndex, s.kernel.convolution);
    Put(profile, kKernelMorphologyIndex, s.kernel.morphology);
}

FilterSheet::FilterSheet(ImageEditTarget target, FilterSheetSettings settings, QWidget* parent)
    : QDialog(parent), target_(target), settings_(settings) {
    setWindowTitle(lngx_string("ids_pdfilters"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    // The tabs are added in the order of FilterPage, since currentPage casts the tab index to that
    // enum.
    pages_->addTab(buildEnhance(), lngx_string("ids_filterenhance"));
    pages_->addTab(buildEdge(), lngx_string("ids_filteredge"));
    pages_->addTab(buildMorphology(), lngx_string("ids_filtermorp"));
    // Has to come before buildKernel, which fills its list from kernels_.
    loadKernels();
    pages_->addTab(buildKernel(), lngx_string("ids_filterkern"));
    // Set before currentChanged is connected further down, so restoring the page does not count as
    // a change by the user.
    pages_->setCurrentIndex(std::clamp(int(settings_.page), 0, kFilterPageCount - 1));
    layout->addWidget(pages_);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    undo_ = buttons->addButton(lngx_string("ids_pdundo"), QDialogButtonBox::ResetRole);
    undo_->setObjectName(QStringLiteral("8192"));
    // There is nothing of this dialog's own to take back until Apply has committed once.
    undo_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilterSheet::reject);
    connect(apply_, &QPushButton::clicked, this, &FilterSheet::Apply);
    connect(undo_, &QPushButton::clicked, this, &FilterSheet::Undo);
    connect(pages_, &QTabWidget::currentChanged, this, [this] { changed(); });
    layout->addWidget(buttons);
    // From here on changed() acts. The first state is set up by the two direct calls below, which
    // neither write the settings nor emit settingsChanged.
    loading_ = false;
    updateControls();
    refreshPreview();
}

QButtonGroup* FilterSheet::addGroup(FilterPage page, const char* name, QWidget* box,
                                    const std::vector<QString>& labels, int checked, bool vertical) {
    auto* group = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    // Vertical groups wrap after five buttons: index 7 goes to row 2, column 1. Horizontal groups
    // put all buttons in row 0.
    const int perColumn = vertical ? 5 : 1;
    for (int i = 0; i < int(labels.size()); ++i) {
        auto* radio = new QRadioButton(labels[std::size_t(i)], box);
        radio->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        // The button's id is its position in labels, and this number is what the settings store
        // and the enums are cast from.
        group->addButton(radio, i);
        grid->addWidget(radio, vertical ? i % perColumn : 0, vertical ? i / perColumn : i);
    }
    // An index without a button leaves the whole group unchecked, which checkedOf later reads as
    // 0.
    if (QAbstractButton* b = group->button(checked))
        b->setChecked(true);
    // idClicked follows clicks and not setChecked, so code can check a button without starting
    // changed().
    connect(group, &QButtonGroup::idClicked, this, [this] { changed(); });
    // Registered under page and name so that Choice can find the group again for readControls and
    // updateControls.
    controls_[std::size_t(page)].groups.emplace_back(name, group);
    return group;
}

QGroupBox* FilterSheet::addChoiceBox(FilterPage page, const char* name, const char* titleKey, QWidget* parent,
                                     QGridLayout* grid, int row, const std::vector<QString>& labels,
                                     int checked, bool vertical, int columns) {
    auto* box = new QGroupBox(lngx_string(titleKey), parent);
    addGroup(page, name, box, labels, checked, vertical);
    grid->addWidget(box, row, 0, 1, columns);
    return box;
}

QSpinBox* FilterSheet::addSpinRow(QWidget* parent, QGridLayout* grid, int row, int lo, int hi, int value,
                                  const char* key) {
    auto* box = new QSpinBox(parent);
    // The range goes first because a new spin box ends at 99: a stored tile of 256 would be cut to
    // 99 if the value were set before it. A stored value outside lo to hi is pulled to the nearer
    // end.
    box->setRange(lo, hi);
    box->setValue(value);
    box->setAccessibleName(lngx_string(key));
    // Connected after setValue, so the initial value does not reach changed().
    connect(box, &QSpinBox::valueChanged, this, [this] { changed(); });
    grid->addWidget(new QLabel(lngx_string(key), parent), row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

void FilterSheet::addPassesStrength(FilterPage page, QWidget* parent, QGridLayout* grid, int row,
                                    bool withPreview) {
    PageControls& c = controls_[std::size_t(page)];
    c.passes = addSpinRow(parent, grid, row, 1, 10, settings_.passes, "ids_passes");
    c.strength = addSpinRow(parent, grid, row + 1, 1, 10, settings_.strength, "ids_strength");
    // Without a preview c.preview stays null, which refreshPreview takes as the sign to do nothing
    // for the page.
    if (!withPreview)
        return;
    c.preview = new QLabel(parent);
    c.preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    c.preview->setFrameShape(QFrame::StyledPanel);
    c.preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.preview->setAccessibleName(lngx_string("ids_preview"));
    c.preview->setCursor(Qt::OpenHandCursor);
    // Sends the label's mouse presses and releases to eventFilter, which turns them into a drag of
    // the picture.
    c.preview->installEventFilter(this);
    // Spans from row 0 down to the strength row: with row 4 that is 6 rows, 0 to 5.
    grid->addWidget(c.preview, 0, 2, row + 2, 1);
}

QWidget* FilterSheet::buildEnhance() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The position of each text is cast to EnhanceFilter, so a filter inserted here has to sit at
    // its enum value. The edge and kernel groups are bound to their enums in the same way.
    addChoiceBox(FilterPage::Enhance, "filter", "ids_filter", page, grid, 0,
                 texts({"ids_lowpass", "ids_highpass", "ids_gauss", "ids_highgauss", "ids_equalization",
                        "ids_sharpness", "ids_flatten", "ids_median", "ids_rank"}),
                 int(settings_.enhance.filter));
    auto* options = new QGroupBox(lngx_string("ids_option"), page);
    auto* optionLayout = new QVBoxLayout(options);
    // Sizes and curves sit in widgets of their own inside one option box, so updateControls can
    // show one and hide the other.
    sizeBox_ = new QWidget(options);
    addGroup(FilterPage::Enhance, "size", sizeBox_, sizes(3), settings_.enhance.size, false);
    curveBox_ = new QWidget(options);
    addGroup(FilterPage::Enhance, "curve", curveBox_,
             texts({"ids_linear", "ids_exp", "ids_log", "ids_pdbestfit"}), int(settings_.enhance.curve),
             false);
    local_ = new QCheckBox(lngx_string("ids_pdequalize"), options);
    local_->setChecked(settings_.enhance.local);
    connect(local_, &QCheckBox::clicked, this, [this] { changed(); });
    optionLayout->addWidget(sizeBox_);
    optionLayout->addWidget(curveBox_);
    optionLayout->addWidget(local_);
    grid->addWidget(options, 1, 0, 1, 2);
    tile_ = addSpinRow(page, grid, 2, 1, 256, settings_.enhance.tile, "ids_windows");
    rank_ = addSpinRow(page, grid, 3, 1, 100, settings_.enhance.rank, "ids_rank");
    addPassesStrength(FilterPage::Enhance, page, grid, 4);
    return page;
}

QWidget* FilterSheet::buildEdge() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addChoiceBox(FilterPage::Edge, "filter", "ids_filter", page, grid, 0,
                 texts({"ids_sobel", "ids_roberts", "ids_sculpt", "ids_laplace", "ids_variance",
                        "ids_horizontal", "ids_vertical"}),
                 int(settings_.edge.filter));
    addChoiceBox(FilterPage::Edge, "size", "ids_size", page, grid, 1, sizes(3), settings_.edge.size, false);
    addPassesStrength(FilterPage::Edge, page, grid, 2);
    return page;
}

QWidget* FilterSheet::buildMorphology() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The positions double as operation numbers: updateControls finds these buttons by the kMorph
    // constants and compares the stored position with them.
    addChoiceBox(FilterPage::Morphology, "operation", "ids_operation", page, grid, 0,
                 texts({"ids_erode", "ids_dilate", "ids_open", "ids_close", "ids_tophat", "ids_well",
                        "ids_gradient", "ids_distance", "ids_thinning", "ids_watershed"}),
                 settings_.morphology.operation);
    addChoiceBox(FilterPage::Morphology, "element", "ids_element", page, grid, 1,
                 {QStringLiteral("2 x 2 ") + lngx_string("ids_squareelement"),
                  QStringLiteral("3 x 1 ") + lngx_string("ids_row"),
                  QStringLiteral("1 x 3 ") + lngx_string("ids_column"),
                  QStringLiteral("3 x 3 ") + lngx_string("ids_cross"),
                  QStringLiteral("5 x 5 ") + lngx_string("ids_circle"),
                  QStringLiteral("7 x 7 ") + lngx_string("ids_circle"),
                  QStringLiteral("11 x 11 ") + lngx_string("ids_circle")},
                 settings_.morphology.element);
    addChoiceBox(FilterPage::Morphology, "size", "ids_size", page, grid, 2, sizes(3),
                 settings_.morphology.size, false);
    threshold_ = addSpinRow(page, grid, 3, 1, 100, settings_.morphology.threshold, "ids_threshold");
    addPassesStrength(FilterPage::Morphology, page, grid, 4);
    return page;
}

QWidget* FilterSheet::buildKernel() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    kernelList_ = new QListWidget(page);
    kernelList_->setObjectName(QStringLiteral("1136"));
    kernelList_->setAccessibleName(lngx_string("ids_kernels"));
    grid->addWidget(kernelList_, 0, 0, 3, 2);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, const char*> actions[] = {
        {"ids_editkernelbutton", "1412"}, {"ids_newkernel", "1413"}, {"ids_deletekernel", "1148"}};
    for (const auto& [key, id] : actions) {
        auto* button = new QPushButton(lngx_string(key), page);
        button->setObjectName(QString::fromLatin1(id));
        buttons->addWidget(button);
        // The id decides the action: 1412 edits the selected kernel, 1413 starts a new one, and
        // the remaining button deletes.
        if (qstrcmp(id, "1412") == 0)
            connect(button, &QPushButton::clicked, this, [this] { editKernel(false); });
        else if (qstrcmp(id, "1413") == 0)
            connect(button, &QPushButton::clicked, this, [this] { editKernel(true); });
        else
            connect(button, &QPushButton::clicked, this, &FilterSheet::deleteKernel);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    addChoiceBox(FilterPage::Kernel, "type", "ids_kerneltype", page, grid, 3,
                 texts({"ids_convolution", "ids_morphological"}), int(settings_.kernel.type), false, 3);
    kernelOperations_ = addChoiceBox(FilterPage::Kernel, "operation", "ids_operation", page, grid, 4,
                                     texts({"ids_erode", "ids_dilate", "ids_open", "ids_close"}),
                                     int(settings_.kernel.operation), false, 3);
    addPassesStrength(FilterPage::Kernel, page, grid, 5, false);
    connect(kernelList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no selection and has to leave the stored index alone.
        if (loading_ || row < 0)
            return;
        shownKernelIndex() = row;
        changed();
    });
    // Safe to run after the connection above, because fillKernelList blocks the list's signals.
    fillKernelList();
    return page;
}

// The files are first written at the first opening, so that the defaults become the user's lists.
void FilterSheet::loadKernels() {
    // An empty folder path marks that there is no place for the user's files; saveKernels then
    // writes nothing.
    if (!GetUserDataFilePath(&kernelFolder_, QString()))
        kernelFolder_.clear();
    const auto profile = OpenProcessingProfile();
    // A stored 0 means the first opening has taken place. Without a profile this is false, so each
    // opening is treated as the first.
    const bool firstOpenDone = profile && settings::Get(*profile, settings::kFilterFirstOpen) == 0;
    const auto problems = load_user_kernels(kernels_, kernelFolder_.toStdString(), firstOpenDone);
    // Problems on reading are just logged, while those on saving are shown in a message box by
    // saveKernels.
    for (const KernelFileProblem& problem : problems)
        qWarning("%s: %s", problem.file.string().c_str(), problem.message.c_str());
    if (!firstOpenDone) {
        // The files are written before the mark is set to 0, so an opening that ends before this
        // point counts as the first again.
        saveKernels();
        if (profile)
            settings::Put(*profile, settings::kFilterFirstOpen, 0);
    }
}

void FilterSheet::saveKernels() {
    if (kernelFolder_.isEmpty())
        return;
    for (const KernelFileProblem& problem : save_user_kernels(kernels_, kernelFolder_.toStdString()))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1\n%2").arg(QString::fromStdString(problem.file.string()),
                                                          QString::fromStdString(problem.message)));
}

// Gives a reference into kernels_, chosen by the kernel type in settings_. After a change of type
// the same call names the other list, so a reference should not be kept across one.
std::vector<KERNAL>& FilterSheet::shownKernels() {
    return settings_.kernel.type == KernelPageType::Convolution ? kernels_.convolution : kernels_.morphology;
}

// Each type remembers its own row, so switching back and forth returns to the kernel last chosen
// there.
int& FilterSheet::shownKernelIndex() {
    return settings_.kernel.type == KernelPageType::Convolution ? settings_.kernel.convolution
                                                                : settings_.kernel.morphology;
}

void FilterSheet::fillKernelList() {
    // Clearing and selecting would otherwise emit currentRowChanged and run changed(), whose
    // readControls can itself be the caller of this function.
    const QSignalBlocker block(kernelList_);
    kernelList_->clear();
    for (const KERNAL& k : shownKernels())
        kernelList_->addItem(QString::fromStdU16String(k.name));
    int& index = shownKernelIndex();
    // A row that no longer exists, after a deletion or from old settings, becomes 0 in the
    // settings too, since index is a reference.
    if (index < 0 || index >= kernelList_->count())
        index = 0;
    // An empty list keeps the index 0 but shows no selection.
    kernelList_->setCurrentRow(kernelList_->count() > 0 ? index : -1);
}

void FilterSheet::StoreKernel(KERNAL kernel) {
    std::vector<KERNAL>& list = shownKernels();
    // A kernel with the same name is replaced: the old entry goes first, and the sorted position
    // is looked up in the list without it. Taken before the erase, the position could be one too
    // high.
    if (const auto old = kernel_index(list, kernel.name))
        list.erase(list.begin() + std::ptrdiff_t(*old));
    const std::size_t at = sorted_kernel_position(list, kernel.name);
    list.insert(list.begin() + std::ptrdiff_t(at), std::move(kernel));
    shownKernelIndex() = int(at);
    fillKernelList();
    saveKernels();
    // The edited kernel may be the one already applied, so OK has to apply again.
    appliedCurrent_ = false;
    // fillKernelList blocks signals and changed() does not run, so the new index is saved here.
    if (const auto profile = OpenProcessingProfile())
        WriteFilterSheetSettings(*profile, settings_);
}

void FilterSheet::RemoveSelectedKernel() {
    std::vector<KERNAL>& list = shownKernels();
    const int row = kernelList_->currentRow();
    // Without a valid row nothing is erased or saved.
    if (row < 0 || std::size_t(row) >= list.size())
        return;
    list.erase(list.begin() + row);
    // The selection returns to the first kernel, whichever one was removed.
    shownKernelIndex() = 0;
    fillKernelList();
    saveKernels();
    appliedCurrent_ = false;
}

void FilterSheet::editKernel(bool fresh) {
    const std::vector<KERNAL>& list = shownKernels();
    const int row = kernelList_->currentRow();
    // Editing needs a selected kernel; a new one can be started with an empty list.
    if (!fresh && (row < 0 || std::size_t(row) >= list.size())) {
        QMessageBox::information(this, windowTitle(), lngx_string("ids_pdmuststructure"));
        return;
    }
    // The editor receives a pointer into the shown list, which this code does not change before
    // exec has returned and StoreKernel runs.
    KernelEditor editor(list, fresh ? nullptr : &list[std::size_t(row)], this);
    if (editor.exec() == QDialog::Accepted)
        StoreKernel(editor.Result());
}

void FilterSheet::deleteKernel() {
    // An empty list and a missing selection get different messages, and the question comes last,
    // when there is a kernel to delete.
    if (shownKernels().empty()) {
        QMessageBox::information(this, windowTitle(), lngx_string("ids_pdnostructure"));
        return;
    }
    if (kernelList_->currentRow() < 0) {
        QMessageBox::information(this, windowTitle(), lngx_string("ids_pdselectstructure"));
        return;
    }
    if (QMessageBox::question(this, windowTitle(), lngx_string("ids_pddeletekernel")) == QMessageBox::Yes)
        RemoveSelectedKernel();
}

// Finds a button by page, group name and id. The result is null when the page has no such group or
// the group no button with that id.
QAbstractButton* FilterSheet::Choice(FilterPage page, const char* group, int value) const {
    for (const auto& [name, buttons] : controls_[std::size_t(page)].groups)
        if (qstrcmp(name, group) == 0)
            return buttons->button(value);
    return nullptr;
}

QSpinBox* FilterSheet::Passes(FilterPage page) const {
    return controls_[std::size_t(page)].passes;
}

QSpinBox* FilterSheet::Strength(FilterPage page) const {
    return controls_[std::size_t(page)].strength;
}

// Holds the result of the last refreshPreview for the page. The kernel page has no preview, so its
// image is never filled.
const QImage& FilterSheet::PreviewImage(FilterPage page) const {
    return controls_[std::size_t(page)].shown;
}

FilterPage FilterSheet::currentPage() const {
    // The index is -1 when a tab widget has no pages; the clamp keeps the cast inside the enum.
    return FilterPage(std::clamp(pages_->currentIndex(), 0, kFilterPageCount - 1));
}

// Reads the visible page alone; the settings of the others stay as they were last read or loaded.
// On a change of tab the new page already holds the shared passes and strength, because the loop
// at the end copies them to every page.
void FilterSheet::readControls() {
    const FilterPage page = currentPage();
    settings_.page = page;
    const PageControls& c = controls_[std::size_t(page)];
    settings_.passes = c.passes->value();
    settings_.strength = c.strength->value();
    // Reaches the group through its button 0, so the name has to be one registered for this page;
    // Choice's null is not tested here.
    auto group = [&](const char* name) { return checkedOf(Choice(page, name, 0)->group()); };
    switch (page) {
    case FilterPage::Enhance:
        settings_.enhance.filter = EnhanceFilter(group("filter"));
        settings_.enhance.size = group("size");
        settings_.enhance.curve = EqualizeCurve(group("curve"));
        settings_.enhance.local = local_->isChecked();
        settings_.enhance.tile = tile_->value();
        settings_.enhance.rank = rank_->value();
        break;
    case FilterPage::Edge:
        settings_.edge.filter = EdgeFilter(group("filter"));
        settings_.edge.size = group("size");
        break;
    case FilterPage::Morphology:
        settings_.morphology.operation = group("operation");
        settings_.morphology.element = group("element");
        settings_.morphology.size = group("size");
        settings_.morphology.threshold = threshold_->value();
        break;
    case FilterPage::Kernel: {
        const auto type = KernelPageType(group("type"));
        settings_.kernel.operation = KernelOperation(group("operation"));
        // After a change of type the list still shows the rows of the old type, so its current row
        // must not be stored. The list is refilled and selects the index remembered for the new
        // type.
        if (type != settings_.kernel.type) {
            settings_.kernel.type = type;
            fillKernelList();
        } else if (kernelList_->currentRow() >= 0) {
            shownKernelIndex() = kernelList_->currentRow();
        }
        break;
    }
    }
    // Passes and strength are shared: every page shows the last values set.
    for (PageControls& other : controls_) {
        // Without the blockers each setValue would emit valueChanged and enter changed() again.
        const QSignalBlocker a(other.passes), b(other.strength);
        other.passes->setValue(settings_.passes);
        other.strength->setValue(settings_.strength);
    }
}

// Shows the controls the chosen filter uses.
void FilterSheet::updateControls() {
    // An empty target counts as not 24-bit, so it restricts nothing.
    const bool deep = target_ && target_.Image().bitCount() == 24;
    const EnhanceFilter enhance = settings_.enhance.filter;
    const bool equalizing = enhance == EnhanceFilter::Equalization;
    // Equalization swaps the sizes for curves and the local switch; flatten has neither.
    sizeBox_->setVisible(!equalizing && enhance != EnhanceFilter::Flatten);
    curveBox_->setVisible(equalizing);
    local_->setVisible(equalizing);
    // The tile size matters just for local equalization, so both conditions have to hold.
    tile_->setEnabled(equalizing && settings_.enhance.local);
    rank_->setEnabled(enhance == EnhanceFilter::Rank);
    // Median and rank keep their passes but have no strength; equalization and flatten have
    // neither.
    const bool usesStrength = enhance != EnhanceFilter::Median && enhance != EnhanceFilter::Rank &&
                              !equalizing && enhance != EnhanceFilter::Flatten;
    // The numbers 0 to 3 on controls_ in this function are the pages in tab order: enhance, edge,
    // morphology, kernel.
    controls_[0].strength->setEnabled(usesStrength);
    controls_[0].passes->setEnabled(!equalizing && enhance != EnhanceFilter::Flatten);
    const EdgeFilter edge = settings_.edge.filter;
    const bool edgeSized = edge == EdgeFilter::Laplace || edge == EdgeFilter::Variance ||
                           edge == EdgeFilter::Horizontal || edge == EdgeFilter::Vertical;
    // The parent of a button is its group box, so the box is disabled with all its buttons.
    Choice(FilterPage::Edge, "size", 0)->parentWidget()->setEnabled(edgeSized);
    // Sculpt has passes and strength but no size, and variance a size but no passes or strength.
    // Sobel and Roberts use none of the three.
    const bool edgeWeighted = edge == EdgeFilter::Sculpt || (edgeSized && edge != EdgeFilter::Variance);
    controls_[1].passes->setEnabled(edgeWeighted);
    controls_[1].strength->setEnabled(edgeWeighted);
    // Gradient, distance, thinning and watershed work on 8-bit pictures only.
    for (int op = kMorphGradient; op <= kMorphWatershed; ++op)
        Choice(FilterPage::Morphology, "operation", op)->setEnabled(!deep);
    int& op = settings_.morphology.operation;
    // The stored operation can stem from a picture of another depth. It falls back to erode, and
    // since op refers to settings_, the tests below and the preview see the new value.
    if (deep && op >= kMorphGradient) {
        op = kMorphErode;
        Choice(FilterPage::Morphology, "operation", op)->setChecked(true);
    }
    // The range tests rely on the kMorph constants rising in the order of the buttons. Gradient,
    // for example, turns the element box off and size and passes on, but leaves threshold and
    // strength off.
    Choice(FilterPage::Morphology, "element", 0)->parentWidget()->setEnabled(op <= kMorphClose);
    Choice(FilterPage::Morphology, "size", 0)
        ->parentWidget()
        ->setEnabled(op >= kMorphTopHat && op <= kMorphGradient);
    threshold_->setEnabled(op >= kMorphDistance);
    controls_[2].passes->setEnabled(op <= kMorphGradient);
    controls_[2].strength->setEnabled(op == kMorphTopHat || op == kMorphWell);
    const bool convolving = settings_.kernel.type == KernelPageType::Convolution;
    kernelOperations_->setVisible(!convolving);
    controls_[3].strength->setEnabled(convolving);
}

// The order matters: updateControls and the preview work from settings_, so the controls are read
// first. The settings are saved before settingsChanged is emitted.
void FilterSheet::changed() {
    if (loading_)
        return;
    readControls();
    updateControls();
    // Any change makes the last Apply stale, so OK will apply the new choice.
    appliedCurrent_ = false;
    if (const auto profile = OpenProcessingProfile())
        WriteFilterSheetSettings(*profile, settings_);
    emit settingsChanged();
    refreshPreview();
}

void FilterSheet::refreshPreview() {
    if (!target_)
        return;
    const FilterPage page = currentPage();
    PageControls& c = controls_[std::size_t(page)];
    if (!c.preview)
        return;
    const PackedDib& image = target_.Image();
    // A picture smaller than the preview is taken whole: 100 x 80 stays 100 x 80. The height of a
    // DIB can be negative for top-down rows, hence std::abs.
    const int w = std::min(image.width(), kPreviewWidth),
              h = std::min(std::abs(image.height()), kPreviewHeight);
    // The filter works on a copy of this section, so the target's picture stays as it is. Pixels
    // outside the section take no part, so a filter that looks at neighbours or at the whole
    // picture can give a different result here than in Apply.
    PackedDib corner = dib_copy_rect(image, previewOffset_.x(), previewOffset_.y(), w, h);
    if (corner.empty())
        return;
    // A refused filter shows the corner unfiltered, as Apply would leave the picture.
    apply_filter_page(corner, page, settings_, &kernels_);
    // The filtered section may have another depth; it is brought to 24 bits for display.
    if (corner.bitCount() != 24)
        corner = RenderDibTo24(corner);
    c.shown = PackedDibToQImage(corner);
    c.preview->setPixmap(QPixmap::fromImage(c.shown));
}

// The picture follows the mouse, once a drag, and stays inside the preview.
void FilterSheet::DragPreview(QPoint from, QPoint to) {
    if (!target_)
        return;
    const PackedDib& image = target_.Image();
    const int width = image.width(), height = std::abs(image.height());
    // A side that fits into the preview does not scroll, so a picture no larger than 160 x 120
    // ignores the drag altogether.
    const int dx = kPreviewWidth < width ? to.x() - from.x() : 0;
    const int dy = kPreviewHeight < height ? to.y() - from.y() : 0;
    if (dx == 0 && dy == 0)
        return;
    // The offset moves against the mouse: at width 400 and offset 100, a drag of 30 to the right
    // gives 70. A drag of 200 to the left would give 300 and is held at 400 - 160 = 240, where the
    // preview ends at the picture's edge.
    previewOffset_ = {std::clamp(previewOffset_.x() - dx, 0, std::max(0, width - kPreviewWidth)),
                      std::clamp(previewOffset_.y() - dy, 0, std::max(0, height - kPreviewHeight))};
    refreshPreview();
}

bool FilterSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Global positions make the distance between press and release independent of the
            // widget that reports them.
            const QPoint at = mouse->globalPosition().toPoint();
            if (event->type() == QEvent::MouseButtonPress) {
                dragStart_ = at;
                dragging_ = true;
            } else if (dragging_) {
                dragging_ = false;
                DragPreview(dragStart_, at);
            }
            // Left presses and releases end here; other buttons and events go on to QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FilterSheet::Apply() {
    if (!target_)
        return;
    // Takes up the controls as they stand, since Apply can be called without a preceding
    // changed().
    readControls();
    // The filter runs on a clone, so a refused filter leaves the document without a half-made
    // result.
    auto copy = std::make_unique<PackedDib>(target_.Image().Clone());
    // With an empty clone or a refused filter nothing is committed, and neither commits_ nor
    // appliedCurrent_ changes.
    if (copy->empty() || !apply_filter_page(*copy, settings_.page, settings_, &kernels_))
        return;
    if (!target_.document->History().Commit(lngx_string(kPageLabels[int(settings_.page)]), std::move(copy)))
        return;
    ++commits_;
    appliedCurrent_ = true;
    undo_->setEnabled(true);
    // The preview starts again from the target's picture after the commit, with the current filter
    // on top.
    refreshPreview();
}

void FilterSheet::Undo() {
    // commits_ is tested first, so history steps from before the dialog opened are not popped.
    if (commits_ == 0 || !target_.document->History().Pop())
        return;
    --commits_;
    // The current choice is no longer applied, so OK after an undo applies it again.
    appliedCurrent_ = false;
    undo_->setEnabled(commits_ > 0);
    refreshPreview();
}

void FilterSheet::accept() {
    // Prevents a second pass of the same filter when Apply was the last action. The dialog closes
    // even if Apply here commits nothing.
    if (!appliedCurrent_)
        Apply();
    QDialog::accept();
}
