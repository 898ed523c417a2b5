/*
 * Shows option pages in one dialog, with a list of captions beside a stack. An index means the
 * same page in `pages_`, `made_`, the list and the stack, so their order must stay in step. Pages
 * are built by page() when first shown; SetActivePage lets the page being left refuse, and
 * ApplyAll goes through the built pages and emits `applied` once they have accepted. The Apply
 * button follows the modified state of the built pages.
 */
#include "mainframe/ui/preferences_sheet.h"

#include "controls/ui/option_page.h"
#include "mainframe/preference_page_order.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

COptionPage* AsOptionPage(QWidget* page) {
    return qobject_cast<COptionPage*>(page);
}

// The list's width: the widest measured caption plus room for the frame and the scroll bar.
int ListWidth(const QWidget& sheet, bool astronomy) {
    // A widest caption of 100 pixels gives 100 + 20 + 8 = 128 at 96 dpi and 100 + 20 + 12 = 132 at
    // 144 dpi; if no caption reaches 64, 64 is used.
    const QFontMetrics metrics(sheet.font());
    int widest = 64;
    for (const char* key : MeasuredPageCaptions(astronomy))
        widest = std::max(widest, metrics.horizontalAdvance(lngx_string(key)));
    const qreal dpi = sheet.screen() ? sheet.screen()->logicalDotsPerInchX() : 96.0;
    return widest + 20 + int(8 * dpi / 96.0);
}

} // namespace

CPreferencesSheet::CPreferencesSheet(QWidget* parent, std::vector<OptionPageRegistration> pages,
                                     bool astronomy, const QString& startCaptionKey)
    : QDialog(parent), pages_(OrderOptionPages(std::move(pages), astronomy)), made_(pages_.size(), nullptr) {
    setObjectName(QStringLiteral("preferences"));
    setWindowTitle(lngx_string("ids_preferences"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("pagelist"));
    list_->setAccessibleName(lngx_string("ids_preferences"));
    stack_ = new QStackedWidget(this);
    for (const OptionPageRegistration& registration : pages_) {
        list_->addItem(lngx_string(registration.captionKey));
        stack_->addWidget(new QWidget(stack_)); // stands in until the page is first shown
    }
    list_->setFixedWidth(ListWidth(*this, astronomy));
    stack_->setMinimumSize(520, 420);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    apply_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesSheet::reject);
    connect(apply_, &QPushButton::clicked, this, [this] { ApplyAll(); });

    auto* row = new QHBoxLayout;
    row->addWidget(list_);
    row->addWidget(stack_, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(buttons);

    FitListHeight();
    SetActivePage(PageIndexOf(pages_, startCaptionKey));
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != stack_->currentIndex() && !SetActivePage(row)) {
            // The page refused to be left, so the list goes back to the one still shown; the
            // blocker keeps that from calling this slot again.
            const QSignalBlocker block(list_);
            list_->setCurrentRow(stack_->currentIndex());
        }
    });
}

int CPreferencesSheet::activeIndex() const {
    return stack_->currentIndex();
}

QWidget* CPreferencesSheet::madePage(int index) const {
    return index >= 0 && index < int(made_.size()) ? made_[std::size_t(index)] : nullptr;
}

QString CPreferencesSheet::captionKey(int index) const {
    return index >= 0 && index < int(pages_.size())
               ? QString::fromLatin1(pages_[std::size_t(index)].captionKey)
               : QString();
}

QWidget* CPreferencesSheet::page(int index) {
    if (index < 0 || index >= int(pages_.size()))
        return nullptr;
    // A reference into `made_`, so the assignments below also record the page. A missing factory
    // or a null result leaves an empty label there, and the factory is not asked again.
    QWidget*& made = made_[std::size_t(index)];
    if (made)
        return made;
    const OptionPageRegistration& registration = pages_[std::size_t(index)];
    made = registration.page ? registration.page(stack_) : nullptr;
    if (!made)
        made = new QLabel(stack_);
    made->setAccessibleName(lngx_string(registration.captionKey));
    QWidget* placeholder = stack_->widget(index);
    // Inserting at 2 pushes the placeholder to 3, and removing it brings the later pages back to
    // their own indices.
    stack_->insertWidget(index, made);
    stack_->removeWidget(placeholder);
    delete placeholder;
    if (COptionPage* option = AsOptionPage(made))
        connect(option, &COptionPage::modifiedChanged, this, &CPreferencesSheet::UpdateApplyButton);
    return made;
}

bool CPreferencesSheet::SetActivePage(int index) {
    if (index < 0 || index >= int(pages_.size()))
        return false;
    if (COptionPage* leaving = AsOptionPage(madePage(stack_->currentIndex()));
        leaving && stack_->currentIndex() != index && !leaving->OnKillActive())
        return false;
    // Swapping in a new page can shift the stack's current index, so this comes before
    // setCurrentIndex.
    page(index);
    stack_->setCurrentIndex(index);
    const QSignalBlocker block(list_);
    list_->setCurrentRow(index);
    return true;
}

// Pages not yet built are skipped, as they hold no edits. If pages 0 and 2 are built and 2
// refuses, 0 stays applied, the sheet turns to page 2 and `applied` is not emitted; accept() then
// keeps the dialog open.
bool CPreferencesSheet::ApplyAll() {
    if (COptionPage* current = AsOptionPage(madePage(activeIndex())); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        COptionPage* option = AsOptionPage(madePage(i));
        if (!option)
            continue;
        if (!option->OnApply()) {
            SetActivePage(i);
            return false;
        }
        option->SetModified(false);
    }
    UpdateApplyButton();
    emit applied();
    return true;
}

void CPreferencesSheet::accept() {
    if (ApplyAll())
        QDialog::accept();
}

void CPreferencesSheet::UpdateApplyButton() {
    bool any = false;
    for (QWidget* made : made_)
        if (COptionPage* option = AsOptionPage(made))
            any = any || option->modified();
    apply_->setEnabled(any);
}

// Every caption shows without scrolling: the list is at least a row of text and 12 pixels a page.
void CPreferencesSheet::FitListHeight() {
    // With text 16 pixels high a row is 28, so ten pages need 280 plus the frame at top and
    // bottom.
    const int rowHeight = QFontMetrics(list_->font()).height() + 12;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setSizeHint(QSize(0, rowHeight));
    list_->setMinimumHeight(list_->count() * rowHeight + 2 * list_->frameWidth());
}
