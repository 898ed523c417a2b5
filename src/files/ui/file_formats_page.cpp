/*
 * Lists the formats of the switch table, one per row, and lets the user toggle them and open their
 * save options. The constructor copies the table into vectors indexed like the list's rows, so a
 * row number ties the widget, the extension and the switch together. Clicks change only that copy
 * until OnApply hands it to the table. The options dialog is chosen by extension and mode, and the
 * library dialogs' choices are remembered by format id while the page lives.
 */
#include "files/ui/file_formats_page.h"

#include "controls/ui/centered_check_delegate.h"
#include "files/file_format_switches.h"
#include "files/ui/fits_options_dialog.h"
#include "files/ui/tft_options_dialog.h"
#include "platform/profile.h"
#include "sdk/imagefile/ui/encoder_options_dialog.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Accepts an extension with or without its leading dot and in either case: ".PNG" is looked up as
// "png". Ids of zero or below are folded into 0, which callers read as no library format.
int LibraryFormatOf(const QString& extension) {
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const int id = Fotrix_FormatOfExtension(ext.toLower().toStdU16String());
    return id > 0 ? id : 0;
}

bool IsFits(const QString& ext) {
    return ext.compare(QLatin1String("fit"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("fits"), Qt::CaseInsensitive) == 0;
}

} // namespace

CFilefmtPage::CFilefmtPage(FileFormatSwitches* table, bool astronomy, QWidget* parent)
    : COptionPage(parent), table_(table), astronomy_(astronomy), list_(new QTreeWidget(this)),
      options_(new QPushButton(QStringLiteral("&Options..."), this)) {
    setObjectName(QStringLiteral("181"));
    list_->setObjectName(QStringLiteral("1080"));
    list_->setAccessibleName(lngx_string("ids_file"));
    options_->setObjectName(QStringLiteral("1087"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAllColumnsShowFocus(true);
    list_->setColumnCount(4);
    list_->setHeaderLabels({lngx_string("ids_filefmtcol0"), lngx_string("ids_format"),
                            lngx_string("ids_filefmtcol2"), lngx_string("ids_browse")});
    const int dpi = logicalDpiX();
    const int widths[] = {90, 180, 80, 48};
    // The widths are meant for 96 dpi. At 144 dpi the first column gets 90 * 144 / 96 = 135
    // pixels; dividing first would round 144 / 96 down to 1 and lose the scaling.
    for (int i = 0; i < 4; ++i)
        list_->header()->resizeSection(i, widths[i] * dpi / 96);
    list_->headerItem()->setTextAlignment(kSwitchColumn, Qt::AlignCenter);
    list_->setItemDelegateForColumn(kSwitchColumn, new CenteredCheckDelegate(list_));
    if (table_)
        for (const FileFormatSwitch& row : table_->Rows()) {
            auto* item =
                new QTreeWidgetItem(list_, {row.extension, row.formatText, row.formatText2, QString()});
            // The switch shows as a check that only a click on it changes.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(kSwitchColumn, row.enabled ? Qt::Checked : Qt::Unchecked);
            // List row i, extensions_[i] and enabled_[i] must describe the same format, so sorting
            // the list or removing rows would break the lookups by row.
            extensions_.push_back(row.extension);
            enabled_.push_back(row.enabled);
        }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(options_, 0, Qt::AlignRight);
    lngx_dialog(this, "IDD_FILEFMT");
    options_->setEnabled(false);

    // Connected after the rows are filled: during filling, setting a check would call this before
    // enabled_ has that row's entry and index past its end.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = list_->indexOfTopLevelItem(item);
        if (column != kSwitchColumn || row < 0)
            return;
        const bool on = item->checkState(kSwitchColumn) == Qt::Checked;
        // The signal also reports changes other than a flipped check, so only a real difference
        // from the copy marks the page modified.
        if (enabled_[std::size_t(row)] != on) {
            enabled_[std::size_t(row)] = on;
            SetModified();
        }
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CFilefmtPage::UpdateOptionsButton);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        // Double clicks in columns 0 to 2 open the options; those in the check column are left to
        // the toggle.
        if (column < kSwitchColumn)
            OpenOptions(list_->indexOfTopLevelItem(item));
    });
    connect(options_, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> selected = list_->selectedItems();
        if (selected.size() == 1)
            OpenOptions(list_->indexOfTopLevelItem(selected.front()));
    });
}

// Tests the same cases in the same order as OpenOptions, and the two must stay in step or the
// button would be enabled for a row that opens nothing. In astronomy mode "tft" falls through to
// the library lookup.
bool CFilefmtPage::HasOptions(int row) const {
    if (row < 0 || row >= int(extensions_.size()))
        return false;
    const QString& ext = extensions_[std::size_t(row)];
    if (astronomy_ && IsFits(ext))
        return true;
    if (!astronomy_ && ext.compare(QLatin1String("tft"), Qt::CaseInsensitive) == 0)
        return true;
    return iopt_bDlg(LibraryFormatOf(ext));
}

void CFilefmtPage::UpdateOptionsButton() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    options_->setEnabled(selected.size() == 1 && HasOptions(list_->indexOfTopLevelItem(selected.front())));
}

void CFilefmtPage::OpenOptions(int row) {
    if (row < 0 || row >= int(extensions_.size()))
        return;
    const QString ext = extensions_[std::size_t(row)];
    if (optionsHook_) {
        optionsHook_(ext);
        return;
    }
    if (astronomy_ && IsFits(ext)) {
        CFitsDlg dialog(true, 12, AppProfile(), this);
        dialog.exec();
    } else if (!astronomy_ && ext.compare(QLatin1String("tft"), Qt::CaseInsensitive) == 0) {
        CTftDlg dialog(true, AppProfile(), this);
        dialog.exec();
    } else if (const int id = LibraryFormatOf(ext); id != 0) {
        const auto known = records_.find(id);
        // The first opening for a format starts from the library's default, later ones from what
        // the previous dialog returned.
        records_[id] = iopt_Dlg(known != records_.end() ? known->second : iopt_get_default(id), id, this, 1);
    }
}

bool CFilefmtPage::OnApply() {
    // The whole copy is handed over, one entry per row in the order Rows() gave them. A page built
    // without a table has nothing to store and still reports success.
    if (table_)
        table_->SetEnabled(enabled_);
    return true;
}
