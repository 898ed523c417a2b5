#pragma once
// What the browser's windows share for the program's run: the model with its worker, the sort and
// icon settings, the folders pane and the one browser window while they exist, and the host.

#include "files/browser/browse_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BrowseView;
class FoldersPane;
class ModuleHost;
class QMdiSubWindow;

struct BrowseSettings {
    BrowseSortKey sortKey = BrowseSortKey::Name;
    bool descending = false;
    bool largeIcons = true;
    int selectionCounter = 0; // stamps the order in which items were selected
};

class BrowserContext : public QObject {
    Q_OBJECT
public:
    explicit BrowserContext(ModuleHost& host) : host_(host) {}

    ModuleHost& Host() { return host_; }
    // Made by the start-up step; until then (or when it failed) the browser shows names only.
    BrowseModel* Model() { return model_.get(); }
    void SetModel(std::unique_ptr<BrowseModel> model);
    std::unique_ptr<BrowseModel> TakeModel() { return std::move(model_); }
    BrowseSettings& Settings() { return settings_; }
    // Null when thumbnails are not cached.
    std::shared_ptr<const ThumbnailCache> Cache() const { return cache_; }
    void SetCache(std::shared_ptr<const ThumbnailCache> cache) { cache_ = std::move(cache); }
    bool AstronomyMode() const { return astronomy_; }
    void SetAstronomyMode(bool astronomy) { astronomy_ = astronomy; }

    QPointer<FoldersPane> folders;
    QPointer<BrowseView> view;
    QPointer<QMdiSubWindow> frame;

    // The folder chosen in the folders pane; empty when none.
    QString CurrentFolder() const;
    // Shows the browser window, making it when needed; false when it could not be made.
    bool ShowBrowser();
    // Selects a folder in the folders pane (which loads the browser when it is open).
    void SelectFolder(const QString& folder);

signals:
    // From the worker, delivered on the UI thread.
    void itemLoaded();
    void allLoaded();

private:
    ModuleHost& host_;
    std::unique_ptr<BrowseModel> model_;
    std::shared_ptr<const ThumbnailCache> cache_;
    BrowseSettings settings_;
    bool astronomy_ = false;
};
