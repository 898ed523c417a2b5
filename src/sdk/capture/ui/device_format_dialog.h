#pragma once
// The video device's format: its pixel formats and, for the chosen one, its frame sizes, starting at
// what streams now. OK switches the stream to the choice (the view follows the new size).

#include "sdk/capture/vcore.h"
#include "sdk/capture/video_formats.h"

#include <QDialog>

#include <vector>

class QComboBox;

class DeviceFormatDialog final : public QDialog {
public:
    DeviceFormatDialog(HVCORE capture, QWidget* parent = nullptr);

    VideoFormatChoice Chosen() const;
    // Switches to the choice; false when the device refused it (the dialog then stays open).
    bool ApplyChoice();
    void accept() override;

private:
    void FillSizes(std::uint32_t fourcc, const VideoFormatChoice& keep);

    HVCORE capture_;
    std::vector<VideoFormatChoice> choices_;
    QComboBox* formats_;
    QComboBox* sizes_;
};
