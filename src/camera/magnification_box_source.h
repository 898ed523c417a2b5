#pragma once
// The main toolbar's magnification box as the calibration module fills it: the named entries of the
// magnification table and its current entry.

#include "platform/toolbar_box_sources.h"

class MagnificationTableBoxSource final : public MagnificationBoxSource {
public:
    std::vector<MagnificationChoice> Magnifications() override;
    int CurrentMagnification() override;
    void SetCurrentMagnification(int index) override;
};
