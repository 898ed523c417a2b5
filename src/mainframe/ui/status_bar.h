#pragma once
// The main window's status bar: a row of panes identified by their ids. A double click on a pane
// reports its id (the main window turns it into a command); a pane can carry a small icon, a tooltip
// and a progress bar, which then shows the pane's text over it.

#include "mainframe/status_layout.h"

#include <QIcon>
#include <QStatusBar>

#include <vector>

class QLabel;
class QProgressBar;

class CMFCStatusBarMoreClick : public QStatusBar {
    Q_OBJECT
public:
    explicit CMFCStatusBarMoreClick(QWidget* parent = nullptr);

    // Replaces every pane with the given ones (ids, widths, stretch, starting text).
    void SetPanes(const std::vector<StatusPaneSpec>& panes, const std::vector<int>& widths);
    int PaneCount() const { return static_cast<int>(panes_.size()); }
    int PaneIndex(unsigned id) const; // -1 when absent
    unsigned PaneId(int index) const;
    QString PaneText(int index) const;
    int PaneWidth(int index) const;
    void SetPaneText(int index, const QString& text);
    // Out-of-range index: nothing. A null icon removes the pane's icon.
    void SetPaneIcon32(int index, const QIcon& icon);
    bool PaneHasIcon(int index) const;
    void SetPaneTipText(int index, const QString& text);
    QString PaneTipText(int index) const;
    // A progress bar of range 0..total in the pane, made when it has none; a negative total removes
    // it.
    void EnablePaneProgressBar(int index, int total);
    void RemovePaneProgressBar(int index);
    void SetPaneProgress(int index, int value);
    bool PaneHasProgressBar(int index) const;
    // The bar's range and value; -1 without a bar.
    int PaneProgressTotal(int index) const;
    int PaneProgress(int index) const;
    // The pane's progress at `value` of 100: a pane whose bar has a total of 0 loses it, a pane
    // without a bar gets one of range 100.
    void ShowPaneProgress(int index, int value);

signals:
    void paneDoubleClicked(unsigned id);
    void paneContextMenu(unsigned id, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        unsigned id = 0;
        QWidget* frame = nullptr;
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        QProgressBar* progress = nullptr; // null while the pane shows no progress
        bool hasIcon = false;
    };
    std::vector<Pane> panes_;
};

// The text a pane shows before any handler writes it (its id's string).
QString StatusPaneInitialText(unsigned id);
