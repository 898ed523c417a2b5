#pragma once
// The Folders pane: a tree of the file system's folders with a small toolbar to go back and forward
// through the folders chosen and to show the browser. Choosing a folder loads it into the browser.

#include <QString>
#include <QStringList>
#include <QWidget>

class BrowserContext;
class QFileSystemModel;
class QToolBar;
class QTreeView;

class FoldersPane : public QWidget {
    Q_OBJECT
public:
    FoldersPane(BrowserContext& context, QWidget* parent);

    // The folder selected in the tree; empty when none.
    QString CurrentFolder() const;
    // Selects a folder (the tree expands to it).
    void SelectFolder(const QString& folder);
    bool CanGoBack() const { return back_.size() >= 2; }
    bool CanGoForward() const { return !forward_.isEmpty(); }
    void GoBack();
    void GoForward();
    // The automatic-capture folder (made when missing); empty when it cannot be determined.
    static QString AutoCaptureFolder();
    QTreeView* Tree() const { return tree_; }

private:
    void onSelectionChanged();
    void updateButtons();

    BrowserContext& context_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QToolBar* toolbar_;
    QStringList back_;    // newest last; the current folder is the newest
    QStringList forward_; // newest last
};
