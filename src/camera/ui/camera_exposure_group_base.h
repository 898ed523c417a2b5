#pragma once
// The controls the native and the bridge-chip exposure groups share, with the same ids and places:
// auto exposure, its target with the value, the exposure slider with its time button, the gain slider
// with the value, and Defaults, with their texts and how they follow the group's width. Each group
// fills and wires them its own way.

#include "camera/ui/camera_base_dlg.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class CCameraExposureGroupBase : public CCameraBaseDlg {
protected:
    explicit CCameraExposureGroupBase(const CameraContext& context);

    QCheckBox* auto_;
    QSlider* target_;
    QLabel* targetValue_;
    QSlider* exposure_;
    QPushButton* time_;
    QSlider* gain_;
    QLabel* gainValue_;
    QPushButton* defaults_;
};
