#pragma once
// The channels a profile's text export writes: red, green, blue and brightness, all checked at first.

#include "counting/profile_export.h"

#include <QDialog>

class QCheckBox;

class CChannelDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CChannelDlg(QWidget* parent = nullptr);
    ProfileTextChannels channels() const;

private:
    QCheckBox* red_;
    QCheckBox* green_;
    QCheckBox* blue_;
    QCheckBox* brightness_;
};
