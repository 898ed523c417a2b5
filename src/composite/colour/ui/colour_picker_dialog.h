#pragma once
// The dye picker of a colour-composite channel: a hue slider over a gradient of every hue, seven
// fixed colours, the named dyes of the dye list and, when the composite has no background channel
// yet, "Background" (the channel keeps its own colours).

#include "composite/colour/dye_list.h"
#include "platform/win32_types.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

struct PickedDye {
    COLORREF colour = 0xFFFFFF;
    bool background = false;
};

class ColourPickerDialog : public QDialog {
    Q_OBJECT
public:
    // allowBackground: offer "Background" (adding a channel while none is background).
    ColourPickerDialog(const QString& channelName, COLORREF colour, bool offerBackground,
                       bool allowBackground, QWidget* parent = nullptr);

    PickedDye Picked() const { return picked_; }
    int HuePosition() const;
    int DyeIndex() const;

    // Asks the user; tests set an answer instead (nullopt: cancelled).
    static std::optional<PickedDye> Ask(const QString& channelName, COLORREF colour, bool offerBackground,
                                        bool allowBackground, QWidget* parent);
    static void SetAnswerForTesting(std::function<std::optional<PickedDye>(COLORREF current)> answer);

private:
    enum class Source { Start, Hue, Fixed, Dye };
    void Choose(COLORREF colour, Source source);
    void Refresh();

    PickedDye picked_;
    Source source_ = Source::Start;
    std::vector<DyeEntry> dyes_;
    QSlider* hue_;
    QComboBox* dyeBox_;
    QLabel* swatch_;
    QLabel* values_;
    QCheckBox* background_ = nullptr;
    std::vector<QWidget*> colourChoices_;
};
