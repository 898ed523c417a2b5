#include "camera/ui/exposure_time_entry.h"

#include "camera/ui/exposure_entry_dlg.h"

namespace {

constexpr std::uint32_t kLongestMillisecondEntryUs = 60000000;

} // namespace

std::optional<std::uint32_t> AskExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                             std::uint32_t current) {
    if (maximum <= kLongestMillisecondEntryUs) {
        CExposureTimeDlg dialog(minimum, maximum, current, parent);
        if (dialog.exec() == QDialog::Accepted)
            return dialog.result();
        return std::nullopt;
    }
    CExposureTimeMinDlg dialog(minimum, maximum, current, parent);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.result();
    return std::nullopt;
}
