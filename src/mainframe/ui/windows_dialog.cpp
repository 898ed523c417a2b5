/*
 * Lists the child windows that MdiTabGroups reports and runs commands on the selected ones. The
 * constructor wires the buttons, then Fill makes one row per window and stores the window's
 * pointer in it. Commands that act on the selection go through SelectedWindows, which turns rows
 * back into windows and leaves out those the groups no longer hold. Saving and closing rebuild the
 * list and keep the dialog open, while activating, cascading and tiling end it. The button states
 * follow the selection through UpdateButtons.
 */
#include "mainframe/ui/windows_dialog.h"

#include "mainframe/ui/tab_groups.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The English dialog keeps its own texts; another language replaces each text it translates.
QString Text(const char* key, const char* english) {
    // An empty language name counts as English, so the built-in text is returned before any lookup
    // is made.
    if (lngx_current().name.isEmpty() || lngx_current().name == u"en")
        return QString::fromUtf8(english);
    // A lookup that yields nothing, or just hands back the key, counts as untranslated, so a raw
    // key such as "ids_wmdtitle" is not shown to the user.
    const QString translated = lngx_string(key);
    return translated.isEmpty() || translated == QLatin1String(key) ? QString::fromUtf8(english) : translated;
}

// The id becomes the object name by which UpdateButtons finds its buttons, so the two must change
// together. The button gets its parent only when the column's layout is attached to the dialog.
QPushButton* Button(QBoxLayout* column, const char* id, const char* key, const char* english) {
    auto* b = new QPushButton(Text(key, english));
    b->setObjectName(QString::fromLatin1(id));
    column->addWidget(b);
    return b;
}

constexpr int kWindowRole = Qt::UserRole + 1;

} // namespace

CMFCWindowsManagerDialogEx::CMFCWindowsManagerDialogEx(MdiTabGroups* groups,
                                                       std::function<void(QMdiSubWindow*)> save,
                                                       QWidget* parent)
    : QDialog(parent), groups_(groups), save_(std::move(save)), list_(new QListWidget) {
    setWindowTitle(Text("ids_wmdtitle", "Windows"));
    list_->setObjectName(QStringLiteral("16919"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* label = new QLabel(Text("ids_wmdselwin", "&Select window:"));
    label->setObjectName(QStringLiteral("65535"));
    label->setBuddy(list_);

    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(list_);
    auto* column = new QVBoxLayout;
    QPushButton* activate = Button(column, "16920", "ids_wmdactivate", "&Activate");
    QPushButton* ok = Button(column, "1", "ids_ok", "OK");
    QPushButton* saveButton = Button(column, "16921", "ids_wmdsave", "&Save");
    QPushButton* close = Button(column, "16922", "ids_wmdclose", "&Close Window(s)");
    QPushButton* cascade = Button(column, "16926", "ids_wmdcasc", "&Cascade");
    QPushButton* tileH = Button(column, "16924", "ids_wmdtileh", "Tile &Horizontally");
    QPushButton* tileV = Button(column, "16928", "ids_wmdtilev", "Tile &Vertically");
    QPushButton* minimize = Button(column, "16925", "ids_wmdmini", "&Minimize");
    column->addStretch();
    ok->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(column);

    connect(activate, &QPushButton::clicked, this, [this] {
        Activate();
        accept();
    });
    // Activate acts only on a single selected row, but the dialog closes whether or not it did.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        Activate();
        accept();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(saveButton, &QPushButton::clicked, this, &CMFCWindowsManagerDialogEx::SaveSelected);
    connect(close, &QPushButton::clicked, this, &CMFCWindowsManagerDialogEx::CloseSelected);
    connect(minimize, &QPushButton::clicked, this, &CMFCWindowsManagerDialogEx::MinimizeSelected);
    // Windows shown as tabs cannot be cascaded or tiled; the buttons work once they are free windows.
    QMdiArea* group = groups_ ? groups_->ActiveGroup() : nullptr;
    // Also false without an active group; the disabled buttons then keep the lambdas below from
    // calling through a null group.
    const bool freeWindows = group && group->viewMode() == QMdiArea::SubWindowView;
    for (QPushButton* arrange : {cascade, tileH, tileV})
        arrange->setEnabled(freeWindows);
    connect(cascade, &QPushButton::clicked, this, [this, group] {
        group->cascadeSubWindows();
        accept();
    });
    for (QPushButton* tile : {tileH, tileV})
        connect(tile, &QPushButton::clicked, this, [this, group] {
            group->tileSubWindows();
            accept();
        });
    connect(list_, &QListWidget::itemSelectionChanged, this, &CMFCWindowsManagerDialogEx::UpdateButtons);
    // Must come after the layouts are attached: UpdateButtons uses findChild, which sees only
    // buttons already parented to the dialog.
    Fill();
    resize(520, 320);
}

void CMFCWindowsManagerDialogEx::Fill() {
    list_->clear();
    if (!groups_)
        return;
    QMdiSubWindow* active = groups_->Current();
    for (QMdiSubWindow* w : groups_->Children()) {
        auto* item = new QListWidgetItem(w->windowIcon(), w->windowTitle(), list_);
        item->setData(kWindowRole, QVariant::fromValue<QObject*>(w));
        if (w == active)
            item->setSelected(true);
    }
    // The selection signal alone is not enough: if no window is current on opening, no row gets
    // selected, no signal comes and the buttons would stay enabled.
    UpdateButtons();
}

QList<QMdiSubWindow*> CMFCWindowsManagerDialogEx::SelectedWindows() const {
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> open = groups_ ? groups_->Children() : QList<QMdiSubWindow*>{};
    // Goes through the rows instead of selectedItems(), so that the result keeps the list's order.
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        auto* w = qobject_cast<QMdiSubWindow*>(item->data(kWindowRole).value<QObject*>());
        if (item->isSelected() && open.contains(w))
            windows.append(w);
    }
    return windows;
}

void CMFCWindowsManagerDialogEx::Activate() {
    const QList<QMdiSubWindow*> chosen = SelectedWindows();
    if (chosen.size() == 1)
        groups_->Activate(chosen.front());
}

// The loop runs over a list taken beforehand, so activating windows does not change which ones get
// saved. Refilling picks up changed titles and reduces the selection to the window Current()
// returns.
void CMFCWindowsManagerDialogEx::SaveSelected() {
    for (QMdiSubWindow* w : SelectedWindows())
        if (save_) {
            groups_->Activate(w);
            save_(w);
        }
    Fill();
}

void CMFCWindowsManagerDialogEx::CloseSelected() {
    for (const QPointer<QMdiSubWindow> w : SelectedWindows())
        if (w)
            w->close();
    // A window can refuse to close, so the rows are read anew from Children() instead of just
    // dropping the selected ones.
    Fill();
}

void CMFCWindowsManagerDialogEx::MinimizeSelected() {
    for (QMdiSubWindow* w : SelectedWindows())
        w->showMinimized();
}

// With two rows selected, Activate is off while Save, Close and Minimize are on; with none
// selected, all four are off.
void CMFCWindowsManagerDialogEx::UpdateButtons() {
    const int n = int(SelectedWindows().size());
    if (auto* b = findChild<QPushButton*>(QStringLiteral("16920")))
        b->setEnabled(n == 1);
    for (const char* id : {"16921", "16922", "16925"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(id)))
            b->setEnabled(n > 0);
}
