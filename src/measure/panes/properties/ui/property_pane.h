#pragma once
// The property pane: the property grid framed by one pixel, following the measurement events, the
// active image and layer renames. Showing the pane rebuilds the grid from the current selection;
// a hidden pane holds no results.

#include <QWidget>

class CPropertyList;

class CPropertyPane final : public QWidget {
public:
    explicit CPropertyPane(QWidget* parent = nullptr);
    ~CPropertyPane() override;

    CPropertyList& list() const { return *list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnMeasureEvent(int code, const void* detail);

    CPropertyList* list_;
};
