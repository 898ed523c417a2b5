#pragma once
// The kernel editor: a user kernel's name, box (1..9 each way), anchor cell and one weight a cell.
// Changing the box empties the cells and centres the anchor; Fill writes one value into every cell.
// OK refuses an empty name and a kernel of zeros, and asks before replacing another kernel of the
// same whole name.

#include "processing/kernel_grid.h"

#include <QDialog>

#include <optional>
#include <vector>

class QGridLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

class KernelEditor final : public QDialog {
    Q_OBJECT
public:
    // `list` holds the kernels of the kind being edited (for the name check); `editing` the kernel
    // opened, or none for a new one.
    KernelEditor(const std::vector<KERNAL>& list, const KERNAL* editing, QWidget* parent = nullptr);

    QLineEdit* Name() const { return name_; }
    QSpinBox* Columns() const { return cols_; }
    QSpinBox* Rows() const { return rows_; }
    QSpinBox* AnchorX() const { return anchorX_; }
    QSpinBox* AnchorY() const { return anchorY_; }
    QSpinBox* Cell(int column, int row) const;
    void Fill(int value);

    // Why OK cannot close now (a translation key), or none.
    std::optional<const char*> Problem() const;
    // The kernel OK closed with; meaningful after Accepted.
    const KERNAL& Result() const { return result_; }
    // Whether OK replaced a kernel of the same name (the caller removes the old one).
    bool Replaces() const { return replaces_; }
    bool Modified() const { return modified_; }

    void accept() override;

private:
    void rebuildCells(int fill);
    void sizeChanged();
    void markAnchor();
    KernelGrid grid() const;

    const std::vector<KERNAL>& list_;
    std::u16string openedName_;
    int bias_ = 0;
    QLineEdit* name_;
    QSpinBox* cols_;
    QSpinBox* rows_;
    QSpinBox* anchorX_;
    QSpinBox* anchorY_;
    QWidget* cellBox_;
    QGridLayout* cellGrid_;
    std::vector<QSpinBox*> cells_;
    KERNAL result_;
    bool modified_ = false;
    bool replaces_ = false;
    bool building_ = false;
};
