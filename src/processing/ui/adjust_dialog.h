#pragma once
// The adjust dialogs (brightness and contrast, colour, gamma, highlights / midtones / shadows): sliders
// that preview their operation on the view's own picture when a thumb is released; OK commits one
// undo state, Cancel puts the picture back.

#include "processing/ui/image_preview.h"

#include <QDialog>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QSlider;

struct AdjustSlider {
    const char* captionKey = nullptr; // the translated caption beside the slider
    const char* sliderId = nullptr;   // object name of the slider (its control id)
    const char* labelId = nullptr;    // object name of its value label
    int minimum = 0, maximum = 0, start = 0, ticks = 10;
};

// A colour model of the Color dialog: its letters and the sliders' ranges and tick steps.
struct AdjustModel {
    const char* captionKey = nullptr;
    const char* buttonId = nullptr;
    std::array<const char*, 3> letters{};
    std::array<int, 3> range{};
    std::array<int, 3> ticks{};
};

struct AdjustDialogSpec {
    const char* titleKey = nullptr;
    std::vector<AdjustSlider> sliders;
    std::vector<AdjustModel> models; // empty: no model choice
    // Radio buttons under this caption choose the kind passed to the operation as its model without
    // touching the sliders (the edge-preserving filter); the picture follows at the next preview.
    const char* kindsKey = nullptr;
    std::vector<AdjustModel> kinds; // only captionKey and buttonId are used
    // The value label's text of a slider position (integers by default).
    std::function<QString(int position)> valueText;
    // The operation of the slider values and the chosen model.
    std::function<ImageOperation(const std::vector<int>& values, int model)> operation;
    // Previews the start values once the dialog is up (OK then commits them as they are).
    bool previewAtStart = false;
    // A Defaults button puts every slider back to its start value (enabled once one has moved).
    bool defaultsButton = false;
    // The undo label of the values (the title by default).
    std::function<QString(const std::vector<int>& values)> label;
};

class AdjustDialog : public QDialog {
    Q_OBJECT
public:
    AdjustDialog(ImageEditTarget target, AdjustDialogSpec spec, QWidget* parent = nullptr);

    // The sliders' present values and the chosen model.
    std::vector<int> Values() const;
    int Model() const { return model_; }
    QSlider* Slider(int index) const { return sliders_[std::size_t(index)]; }
    // Sets a slider as a released thumb would, previewing the change.
    void MoveSlider(int index, int value);
    // The sliders back to their start values, previewed (the Defaults button).
    void RestoreDefaults();
    QPushButton* DefaultsButton() const { return defaults_; }
    void ChooseModel(int model);
    // Checks a kind's radio button as a click would.
    void ChooseKind(int kind);
    // OK: commits the present values as one undo state and ends with Accepted; when the values
    // change nothing (gamma 1.0) the picture is put back and the dialog ends with Rejected.
    bool Commit();

    void reject() override;

private:
    void previewAfter(int index);
    void showValue(int index);

    ImagePreview preview_;
    AdjustDialogSpec spec_;
    std::vector<QSlider*> sliders_;
    std::vector<QLabel*> valueLabels_;
    std::vector<QLabel*> captions_;
    std::vector<int> shown_;
    int model_ = 0;
    QPushButton* ok_ = nullptr;
    QPushButton* defaults_ = nullptr;
};

// The four dialogs' descriptions.
AdjustDialogSpec BrightnessContrastSpec();
AdjustDialogSpec ColourAdjustSpec();
AdjustDialogSpec GammaSpec();
AdjustDialogSpec HighlightsMidtonesShadowsSpec();
// The gamma a gamma slider position stands for: one decimal, position / 10.
double GammaOfPosition(int position);
