/*
 * Turns a list of options into radio buttons whose group ids are the options' indices, so a
 * checked button leads straight back to its option's value. The constructor, Choose and Value all
 * go through that index, and the free functions supply ready option lists and a channel's
 * translation key.
 */
#include "processing/ui/choice_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

ChoiceDialog::ChoiceDialog(const char* titleKey, std::vector<ChoiceOption> options, int current,
                           QWidget* parent)
    : QDialog(parent), options_(std::move(options)), group_(new QButtonGroup(this)) {
    setWindowTitle(lngx_string(titleKey));
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        auto* button = new QRadioButton(lngx_string(options_[i].textKey), this);
        button->setObjectName(QString::fromLatin1(options_[i].buttonId));
        group_->addButton(button, int(i));
        layout->addWidget(button);
    }
    Choose(current);
    // Choose leaves the group untouched when nothing matches, which is what this test detects.
    if (!group_->checkedButton() && !options_.empty())
        group_->button(int(options_.size()) - 1)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int ChoiceDialog::Value() const {
    const int i = group_->checkedId();
    // checkedId is -1 when no button is checked, which here means an empty list.
    return i < 0 ? 0 : options_[std::size_t(i)].value;
}

void ChoiceDialog::Choose(int value) {
    // A value that no option has keeps the present selection.
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].value == value)
            group_->button(int(i))->setChecked(true);
}

std::vector<ChoiceOption> ChannelOptions() {
    return {{"ids_red", "1091", 1}, {"ids_green", "1100", 2}, {"ids_blue", "1107", 3}};
}

std::vector<ChoiceOption> QuantizeOptions() {
    return {{"ids_1bit", "1231", 1},
            {"ids_4bits", "1221", 4},
            {"ids_8bits", "1210", 8},
            {"ids_24bits", "1196", 24}};
}

const char* ChannelKey(int channel) {
    switch (channel) {
    case 2:
        return "ids_green";
    case 3:
        return "ids_blue";
    // Channel 1 and numbers out of range land here, so the key is never null.
    default:
        return "ids_red";
    }
}
