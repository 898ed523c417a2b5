#pragma once
// The line-profile window: the profile of the active image window's selected line, polyline or
// polygon in a graph, under a toolbar that zooms the axes, resets the view, copies, captures or
// saves the graph as a picture, exports the samples as text or a workbook, and picks the
// background. While shown it follows the active window (told by FollowActiveWindow when another
// becomes active), the window's picture and selection edits and a live window's frames (told through
// ScheduleUpdate).

#include "counting/profile_export.h"
#include "counting/profile_sampling.h"

#include <QPointer>
#include <QWidget>

class CGraphImpl;
class PlotImageSource;
class QAction;
class QToolBar;

class CProfileDlg final : public QWidget {
    Q_OBJECT
public:
    CProfileDlg(PlotImageSource& source, QWidget* parent = nullptr);

    // Takes the profile of the shown window again and shows it.
    void UpdateProfile();
    // Takes it once the events waiting now are handled (many changes in a row make one refresh).
    void ScheduleUpdate();
    // Shows the window for the image window and takes its profile.
    void ShowFor(QObject* window);
    QObject* shownWindow() const { return window_; }
    // Another window may have become the active one: while shown, the profile moves to it.
    void FollowActiveWindow();
    CGraphImpl* graph() const { return graph_; }
    QAction* action(unsigned id) const;
    void RefreshButtons();

    // The toolbar's jobs, also reached by tests without the file dialogs.
    void CopyPicture();
    void CapturePicture();
    bool SavePicture(const QString& path, QString* why);
    bool ExportText(const QString& path, const ProfileTextChannels& channels, QString* why);
    bool ExportWorkbook(const QString& path, QString* why);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AskSavePicture();
    void AskExportText();
    void AskExportWorkbook();
    void AskBackground();
    void Report(const QString& why);

    PlotImageSource& source_;
    QToolBar* toolbar_;
    CGraphImpl* graph_;
    QPointer<QObject> window_;
    ProfileSamples last_;
    bool updatePending_ = false;
};
