/*
 * Shows the directory tree with a toolbar and treats the tree's current item as the chosen folder.
 * The mouse, the keys, Back, Forward and SelectFolder all work by changing that item; its change
 * signal runs onSelectionChanged, which records the folder in the history and the profile and
 * loads it into an open browser view. back_ ends with the folder last recorded, so the one before
 * it is where Back leads.
 */
#include "files/browser/ui/folders_pane.h"

#include "config/app_identity.h"
#include "files/auto_names.h"
#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

FoldersPane::FoldersPane(BrowserContext& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(new QFileSystemModel(this)), tree_(new QTreeView(this)),
      toolbar_(new QToolBar(this)) {
    setObjectName(QStringLiteral("FoldersPane"));
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_->setObjectName(QStringLiteral("1"));
    tree_->setModel(model_);
    tree_->setAccessibleName(lngx_string("ids_folders"));
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    tree_->setRootIndex(model_->index(QDir::rootPath()));
    toolbar_->setObjectName(QStringLiteral("2"));
    toolbar_->setIconSize(QSize(16, 16));
    auto add = [this](unsigned id, const char* icon, const char* tip, auto run) {
        QAction* action = toolbar_->addAction(QIcon::fromTheme(QLatin1String(icon)), lngx_string(tip));
        // The command number serves as the object name, by which updateButtons finds the Back and
        // Forward actions again.
        action->setObjectName(QString::number(id));
        action->setToolTip(lngx_string(tip));
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    add(cmd::ID_FOLDERS_BACK, "go-previous", "ids_back", [this] { GoBack(); });
    add(cmd::ID_FOLDERS_FORWARD, "go-next", "ids_forward", [this] { GoForward(); });
    toolbar_->addSeparator();
    add(cmd::ID_FOLDERS_SHOW_BROWSER, "folder-open", "ids_browse", [this] { context_.ShowBrowser(); });
    QAction* browseAuto = add(cmd::ID_FOLDERS_BROWSE_AUTO_FOLDER, "folder-pictures", "ids_browse", [this] {
        if (const QString folder = AutoCaptureFolder(); !folder.isEmpty())
            SelectFolder(folder);
    });
    toolbar_->addSeparator();
    QAction* openAuto = add(cmd::ID_FOLDERS_OPEN_AUTO_FOLDER, "system-file-manager", "ids_open", [] {
        if (const QString folder = AutoCaptureFolder(); !folder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    QAction* openRecord = add(cmd::ID_FOLDERS_OPEN_RECORD_FOLDER, "folder-videos", "ids_open", [] {
        if (const QString folder = SaveDirectoryPath(settings::kRecordFolder); !folder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    // The tooltips name the folder without making it; a folder not known gives no tooltip.
    const QString autoFolder = QDir::toNativeSeparators(
        SaveDirectoryPath(Identity().astronomyMode ? settings::kAutoastroFolder : settings::kAutoFolder));
    const QString recordFolder = QDir::toNativeSeparators(SaveDirectoryPath(settings::kRecordFolder));
    auto tip = [](QAction* action, const char* key, const QString& folder) {
        action->setToolTip(folder.isEmpty() ? QString() : lngx_string(key) + QLatin1Char(' ') + folder);
    };
    tip(browseAuto, "ids_browse", autoFolder);
    tip(openAuto, "ids_open", autoFolder);
    tip(openRecord, "ids_open", recordFolder);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(toolbar_);
    layout->addWidget(tree_);
    // This has to follow setModel, which gives the tree a new selection model, and come before the
    // first SelectFolder below, so that the starting folder is recorded too.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { onSelectionChanged(); });
    connect(tree_, &QTreeView::doubleClicked, this, [this] {
        if (!CurrentFolder().isEmpty())
            context_.ShowBrowser();
    });
    const QString saved = settings::Get(AppProfile(), settings::kRememberedDirectory);
    // The remembered folder is used only when the setting is on and the folder still exists;
    // otherwise the pane starts in the home folder.
    const bool restore =
        settings::Get(AppProfile(), settings::kSaveCurrentDirectory) != 0 && QFileInfo(saved).isDir();
    SelectFolder(restore ? saved : QDir::homePath());
    updateButtons();
}

QString FoldersPane::AutoCaptureFolder() {
    QString folder;
    if (!ResolveSaveDirectory(Identity().astronomyMode ? QStringLiteral("Autoastro") : QStringLiteral("Auto"),
                              &folder))
        return {};
    return folder;
}

QString FoldersPane::CurrentFolder() const {
    const QModelIndex index = tree_->currentIndex();
    if (!index.isValid())
        return {};
    const QString path = model_->filePath(index);
    // A row can outlast its directory for a while, so the disk is asked again and a path that is
    // no directory counts as no folder.
    return QFileInfo(path).isDir() ? path : QString();
}

void FoldersPane::SelectFolder(const QString& folder) {
    // A folder the model cannot find leaves the selection, and with it the history, as it was.
    const QModelIndex index = model_->index(QDir(folder).absolutePath());
    if (!index.isValid())
        return;
    // The change signal is handled within this call, so history, profile and browser view are up
    // to date before the tree scrolls.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    tree_->expand(index);
}

void FoldersPane::onSelectionChanged() {
    const QString folder = CurrentFolder();
    // A folder already at the end of back_ is not recorded a second time, so selecting it again
    // adds no Back step.
    if (!folder.isEmpty() && (back_.isEmpty() || back_.back() != folder)) {
        back_.push_back(folder);
        settings::Put(AppProfile(), settings::kRememberedDirectory, folder);
    }
    // An empty folder is passed on as well, which clears the view.
    if (context_.view)
        context_.view->LoadFolder(folder);
    updateButtons();
}

void FoldersPane::GoBack() {
    if (!CanGoBack())
        return;
    // With back_ holding A, B, C, C moves to forward_ and B is taken out; selecting B then records
    // it again, leaving A, B. This takes two entries, the current folder and the one before it.
    forward_.push_back(back_.takeLast());
    const QString previous = back_.takeLast(); // selecting it records it again
    SelectFolder(previous);
    updateButtons();
}

void FoldersPane::GoForward() {
    if (!CanGoForward())
        return;
    // The entry is removed before the selection runs, and onSelectionChanged puts it at the end of
    // back_: A, B with C in forward_ becomes A, B, C.
    SelectFolder(forward_.takeLast());
    updateButtons();
}

void FoldersPane::updateButtons() {
    for (QAction* action : toolbar_->actions()) {
        if (action->objectName() == QString::number(cmd::ID_FOLDERS_BACK))
            action->setEnabled(CanGoBack());
        else if (action->objectName() == QString::number(cmd::ID_FOLDERS_FORWARD))
            action->setEnabled(CanGoForward());
    }
}
