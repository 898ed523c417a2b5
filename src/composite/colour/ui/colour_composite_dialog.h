#pragma once
// The colour-composite dialog: modeless, one at a time. The user lists source images as channels
// with a dye, registers them with the arrows, levels them one by one or all together, and the main
// window shows the result (MSG_COMPOSITE_OUTPUT) in an image window that follows every change.

#include "composite/colour/colour_composite_session.h"
#include "composite/colour/composite_presets.h"
#include "composite/composite_output.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QToolButton;

class ColourCompositeDialog : public QDialog {
    Q_OBJECT
public:
    // target: the main window, which shows the result.
    explicit ColourCompositeDialog(QWidget* target);
    ~ColourCompositeDialog() override;

    enum class OpenResult { Opened, NoImages, NoMemory };
    // Loads the presets, makes the channels (all waiting among the source images) and shows the dialog.
    OpenResult Open(const std::vector<CompositeSource>& sources);

    ColourCompositeSession& Session() { return session_; }
    const CompositeOutput& Output() const { return output_; }
    std::vector<CompositePreset>& Presets() { return presets_; }
    // The channel index of the selected row, or -1.
    int SelectedChannel() const;
    void SelectRow(int row);
    CompositeTarget Target() const;

    // The actions of the buttons, for the buttons and for tests.
    void AddChosenSource();
    void DeleteSelected();
    void SetColourOfSelected();
    void Move(int dx, int dy);
    void ResetOffsets();
    void SetLevel(int which, int value); // 0 brightness, 1 contrast, 2 gamma
    void BestFit();
    void ResetLevels();
    void StartNew();
    void ToggleVisible(int row);
    void SavePreset(const QString& name);
    void ApplyPreset(int index);
    void FillPresetMenu(QMenu& menu);

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void FillChannelLists();
    void UpdateControls();
    void Changed(); // recomposed: refresh the result window
    void Send(CompositeOutputMode mode);
    void Finish();
    void ShowSourceImages();
    void ManagePresets();

    QPointer<QWidget> target_;
    ColourCompositeSession session_;
    CompositeOutput output_;
    std::vector<CompositePreset> presets_;
    std::vector<CompositePreset> presetsRead_; // as last read or stored: tells other instances' changes
    bool open_ = false;

    QComboBox* sources_ = nullptr;
    QPushButton* sourceOrder_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* setColour_ = nullptr;
    QToolButton* preset_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* selected_ = nullptr;
    std::array<QToolButton*, 5> arrows_{}; // up, left, 0,0, right, down
    std::array<QSlider*, 3> sliders_{};
    std::array<QLineEdit*, 3> levelEdits_{};
    QLineEdit* offsetX_ = nullptr;
    QLineEdit* offsetY_ = nullptr;
    QPushButton* bestFit_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* new_ = nullptr;
};
