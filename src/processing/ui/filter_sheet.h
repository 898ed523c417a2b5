#pragma once
// The Filter sheet: Enhance, Edge and Morphology pages, each choosing one filter of the library
// with its options and showing it on the picture's top-left corner, and the Kernel page, which
// convolves or erodes / dilates with one of the user's own kernels (kept in the user kernel files,
// edited with the kernel editor). Apply runs the shown filter on
// the whole picture and commits it as one undo state; Undo takes this sheet's states back one by
// one; OK applies what Apply has not applied yet; Cancel keeps what was applied.

#include "processing/filter_sheet_step.h"
#include "processing/ui/image_edit_target.h"
#include "processing/user_kernels.h"

#include <QDialog>

#include <array>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class Profile;

FilterSheetSettings ReadFilterSheetSettings(const Profile& profile);
void WriteFilterSheetSettings(Profile& profile, const FilterSheetSettings& settings);

class FilterSheet final : public QDialog {
    Q_OBJECT
public:
    FilterSheet(ImageEditTarget target, FilterSheetSettings settings, QWidget* parent = nullptr);

    const FilterSheetSettings& Settings() const { return settings_; }
    QTabWidget* Pages() const { return pages_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* UndoButton() const { return undo_; }
    // The radio of a choice on a page ("filter", "size", "curve", "element", "operation").
    QAbstractButton* Choice(FilterPage page, const char* group, int value) const;
    QSpinBox* Passes(FilterPage page) const;
    QSpinBox* Strength(FilterPage page) const;
    int Commits() const { return commits_; }
    // The preview's picture (the filtered top-left corner).
    const QImage& PreviewImage(FilterPage page) const;
    // The Kernel page's list of the chosen kind, and both lists.
    QListWidget* KernelList() const { return kernelList_; }
    const UserKernelLists& Kernels() const { return kernels_; }
    // Stores an edited kernel in the list shown (replacing one of the same whole name) at its
    // sorted place, selects it and writes the user kernel files.
    void StoreKernel(KERNAL kernel);
    // Removes the selected kernel of the list shown and writes the files (no question).
    void RemoveSelectedKernel();

    void Apply();
    void Undo();
    void accept() override;
    // The picture's point shown at the previews' top-left corner; a drag on a preview moves it.
    QPoint PreviewOffset() const { return previewOffset_; }
    void DragPreview(QPoint from, QPoint to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void settingsChanged();

private:
    struct PageControls {
        std::vector<std::pair<const char*, QButtonGroup*>> groups;
        QSpinBox* passes = nullptr;
        QSpinBox* strength = nullptr;
        QLabel* preview = nullptr;
        QImage shown;
    };
    QWidget* buildEnhance();
    QWidget* buildEdge();
    QWidget* buildMorphology();
    QWidget* buildKernel();
    void loadKernels();
    void saveKernels();
    void fillKernelList();
    std::vector<KERNAL>& shownKernels();
    int& shownKernelIndex();
    void editKernel(bool fresh);
    void deleteKernel();
    QButtonGroup* addGroup(FilterPage page, const char* name, QWidget* box,
                           const std::vector<QString>& labels, int checked, bool vertical = true);
    // A titled box of choices spanning the grid's row from the first column.
    QGroupBox* addChoiceBox(FilterPage page, const char* name, const char* titleKey, QWidget* parent,
                            class QGridLayout* grid, int row, const std::vector<QString>& labels, int checked,
                            bool vertical = true, int columns = 2);
    // A labelled number on the grid's row.
    QSpinBox* addSpinRow(QWidget* parent, class QGridLayout* grid, int row, int lo, int hi, int value,
                         const char* key);
    void addPassesStrength(FilterPage page, QWidget* parent, class QGridLayout* grid, int row,
                           bool withPreview = true);
    void readControls();
    void updateControls();
    void changed();
    void refreshPreview();
    FilterPage currentPage() const;

    ImageEditTarget target_;
    FilterSheetSettings settings_;
    std::array<PageControls, kFilterPageCount> controls_;
    QTabWidget* pages_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* undo_ = nullptr;
    QSpinBox* tile_ = nullptr;
    QSpinBox* rank_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QCheckBox* local_ = nullptr;
    QWidget* sizeBox_ = nullptr;
    QWidget* curveBox_ = nullptr;
    QListWidget* kernelList_ = nullptr;
    QWidget* kernelOperations_ = nullptr;
    UserKernelLists kernels_;
    QString kernelFolder_;
    QPoint previewOffset_;
    QPoint dragStart_;
    bool dragging_ = false;
    int commits_ = 0;
    bool appliedCurrent_ = false; // the shown settings were applied and nothing changed since
    bool loading_ = true;
};
