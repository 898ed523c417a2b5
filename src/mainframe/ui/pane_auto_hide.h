#pragma once
// PaneAutoHide: docking panes that hide to a window edge. Qt's docks have no such state, so this is
// a layer of our own over them: every pane's title carries a pin; unpinning a docked pane takes its
// contents out of the dock into a panel of the main window and leaves a tab with the pane's title on
// the window edge the dock stood at. The panel slides out over the picture while the pointer is on the
// tab or the panel and slides back when it leaves both; pinning puts the contents back into the dock.

#include "mainframe/pane_auto_hide_state.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <map>
#include <utility>
#include <vector>

class QDockWidget;
class QMainWindow;
class QPropertyAnimation;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

class PaneAutoHide : public QObject {
    Q_OBJECT
public:
    explicit PaneAutoHide(QMainWindow& window);
    ~PaneAutoHide() override;

    // Gives the pane's title its pin (and its float and close buttons).
    void Manage(int paneId, QDockWidget* dock);

    // Hides a docked pane to its edge; false when it floats, is hidden or already is on an edge.
    bool Unpin(int paneId);
    // Docks an edge pane again where it stood.
    void Pin(int paneId);
    bool IsAutoHidden(int paneId) const { return hidden_.count(paneId) != 0; }
    // Slides an edge pane out (as the pointer on its tab does) or back.
    void SlideOut(int paneId);
    void SlideIn(int paneId);
    bool IsSlidOut(int paneId) const;

    // The tab a pane leaves on its edge, and the panel it slides out in (null unless on an edge).
    QToolButton* EdgeTab(int paneId) const;
    QWidget* Panel(int paneId) const;
    // The edge bar of an edge (hidden while it holds no tab).
    QToolBar* EdgeBar(PaneEdge edge) const;

    // The edge panes as kept to the next start, and back.
    std::vector<AutoHiddenPane> State() const;
    void Restore(const std::vector<AutoHiddenPane>& panes);

signals:
    // A pane went to its edge or came back into its dock.
    void changed(int paneId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EdgePane {
        QDockWidget* dock = nullptr;
        QPointer<QWidget> content;
        PaneEdge edge = PaneEdge::Left;
        int extent = 0;
        QToolButton* tab = nullptr;
        QWidget* panel = nullptr;
        QPropertyAnimation* slide = nullptr;
        bool out = false;
        bool pointerOnTab = false;
        bool pointerOnPanel = false;
    };
    bool Unpin(int paneId, PaneEdge edge, int extent);
    QWidget* MakeTitleBar(int paneId, QDockWidget* dock);
    QWidget* MakePanel(int paneId, EdgePane& pane);
    // Where a pane's panel stands slid out, and shut against its edge.
    std::pair<QRect, QRect> PanelPlaces(const EdgePane& pane) const;
    void PlacePanel(EdgePane& pane, bool out);
    // Slides back the pane that is out when a click lands off it and its tab; true when one went.
    bool ClickedOutside(QPoint global);
    int PaneIdOf(const QObject* widget) const;

    QMainWindow& window_;
    std::map<int, QDockWidget*> docks_;
    std::map<int, EdgePane> hidden_;
    std::map<PaneEdge, QToolBar*> bars_;
    QTimer* leaveTimer_;
};
