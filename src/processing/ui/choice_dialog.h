#pragma once
// The small choice dialogs of the processing commands: one value out of a few radio buttons (the
// colour channel of Filter Color and Extract Color, the bit count of Color Quantize).

#include <QDialog>

#include <vector>

class QButtonGroup;

struct ChoiceOption {
    const char* textKey = nullptr;
    const char* buttonId = nullptr; // object name of the button (its control id)
    int value = 0;
};

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // The button of `current` starts checked; the last option when no option has that value.
    ChoiceDialog(const char* titleKey, std::vector<ChoiceOption> options, int current,
                 QWidget* parent = nullptr);
    int Value() const;
    void Choose(int value);

private:
    std::vector<ChoiceOption> options_;
    QButtonGroup* group_;
};

// The colour channels (1 red, 2 green, 3 blue) and the bit counts of Color Quantize.
std::vector<ChoiceOption> ChannelOptions();
std::vector<ChoiceOption> QuantizeOptions();
// The translation key of a channel's name.
const char* ChannelKey(int channel);
