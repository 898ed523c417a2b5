#pragma once
// The Undo/Redo pane: the states of the active image window's history, newest last, the current one
// checked; a toolbar steps backward and forward, opens a copy of the current state and removes the
// selected states. A click on a row's check box or a double click on a row makes it current; rows
// drag out as image data.

#include <QWidget>

#include <vector>

class HistoryRegistry;
class QTableWidget;
class QAction;

class UndoPane final : public QWidget {
    Q_OBJECT
public:
    UndoPane(HistoryRegistry& registry, QWidget* parent = nullptr);
    ~UndoPane() override;

    QTableWidget* List() const { return list_; }
    // Refills the list from the shown document and updates the buttons.
    void Refill();
    // The list in the visual style's face and text colours.
    void UpdateColors();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateButtons();
    void choose(int row);
    std::vector<int> selectedRows() const;

    HistoryRegistry& registry_;
    QTableWidget* list_ = nullptr;
    QAction* backward_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* remove_ = nullptr;
    bool filling_ = false;
};
