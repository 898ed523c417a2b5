#pragma once
// Radio buttons of a camera dialog in rows, one choice each and exclusive among themselves: each
// button carries its id as objectName and reports clicks with its place in the list.

#include "camera/ui/dialog_controls.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <functional>
#include <utility>
#include <vector>

struct RadioChoice {
    int id = 0;
    QString text;
};

// Buttons side by side from `left`, each `width` wide, `columns` to a row 24 pixels high (all in one
// row when 0); onClick gets the clicked button's place.
inline std::vector<QRadioButton*> MakeRadioRow(QWidget* parent, const std::vector<RadioChoice>& choices,
                                               int left, int top, int width, std::function<void(int)> onClick,
                                               int columns = 0) {
    auto* group = new QButtonGroup(parent);
    std::vector<QRadioButton*> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const int column = columns > 0 ? int(i) % columns : int(i);
        const int row = columns > 0 ? int(i) / columns : 0;
        auto* button = MakeDialogControl<QRadioButton>(
            parent, choices[i].id, {left + column * width, top + row * 24, width - 4, 20});
        button->setText(choices[i].text);
        group->addButton(button, int(i));
        buttons.push_back(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked, parent,
                     [onClick = std::move(onClick)](int place) { onClick(place); });
    return buttons;
}

// Checks the button at `place` (none when outside the list) without reporting a click.
inline void CheckRadio(const std::vector<QRadioButton*>& buttons, int place) {
    if (buttons.empty())
        return;
    QButtonGroup* group = buttons.front()->group();
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(int(i) == place);
    group->setExclusive(exclusive);
}

inline void EnableRadios(const std::vector<QRadioButton*>& buttons, bool on) {
    for (QRadioButton* button : buttons)
        button->setEnabled(on);
}
