#pragma once
// Where the image windows this module makes keep their dialogs: their views.

#include "document/window_dialogs.h"

class ViewWindowDialogs final : public WindowDialogs {
public:
    QWidget* OwnDialogParent(const ImageWindow& window) const override;
    QWidget* TopLevelOf(const ImageWindow& window) const override;
};
