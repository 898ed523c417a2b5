/*
 * Each function here runs one modal dialog over the given parent and returns the accepted value,
 * or none after a cancel. Only AskExposureTime chooses between two dialogs; the other two
 * functions always run the entry made for their bridge chip.
 */
#include "camera/ui/exposure_time_entry.h"

#include "camera/ui/exposure_entry_dlg.h"

namespace {

constexpr std::uint32_t kLongestMillisecondEntryUs = 60000000;

template <class Entry>
std::optional<std::uint32_t> Run(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                 std::uint32_t current) {
    Entry dialog(minimum, maximum, current, parent);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.result();
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> AskExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                             std::uint32_t current) {
    // The maximum alone decides, not the current value: 60000000 still gets the milliseconds
    // entry, while 60000001 gets the minutes entry even if the current time is short.
    if (maximum <= kLongestMillisecondEntryUs)
        return Run<CExposureTimeDlg>(parent, minimum, maximum, current);
    return Run<CExposureTimeMinDlg>(parent, minimum, maximum, current);
}

std::optional<std::uint32_t> AskWholeMilliseconds(QWidget* parent, std::uint32_t minimum,
                                                  std::uint32_t maximum, std::uint32_t current) {
    return Run<CExposureTimeFbsNxpDlg>(parent, minimum, maximum, current);
}

std::optional<std::uint32_t> AskSamExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                                std::uint32_t current) {
    return Run<CExposureTimeSamDlg>(parent, minimum, maximum, current);
}
