/*
 * Drives a SANE scanner through numbered states, from starting the library to reading pages into
 * memory. LoadDsm, OpenDsm, OpenSource and Enable each climb towards state 5, and ReadPage goes
 * through 6 and 7 and comes back to 5. Step undoes one state with the matching SANE call, and
 * CloseDownTo repeats it, so resources are released in the reverse order of their taking. Options
 * can be listed from state 4 on but set only in state 4. ReadPage may run on a worker while
 * another thread calls Cancel; the two share the atomic state and cancel flag.
 */
#include "scan/scan_session.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

SANE_Handle Handle(void* handle) {
    return static_cast<SANE_Handle>(handle);
}

ScanPageFormat FormatOf(const SANE_Parameters& p) {
    ScanPageFormat f;
    f.frame = p.format == SANE_FRAME_GRAY  ? ScanFrame::Grey
              : p.format == SANE_FRAME_RGB ? ScanFrame::Colour
                                           : ScanFrame::Other;
    f.depth = p.depth;
    f.pixelsPerLine = p.pixels_per_line;
    f.lines = p.lines;
    f.bytesPerLine = p.bytes_per_line;
    f.lastFrame = p.last_frame != SANE_FALSE;
    return f;
}

// The option's number and descriptor by name; -1 when the device has no such option.
int FindOption(SANE_Handle handle, const QString& name, const SANE_Option_Descriptor** found) {
    const QByteArray wanted = name.toUtf8();
    // Option 0 holds the number of options in SANE, so the search starts at 1. The null descriptor
    // after the last option ends it.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name) {
            *found = d;
            return i;
        }
    }
}

// SANE_Fixed is a 16.16 fixed-point number: the word 19660800 divided by 65536 reads "300".
QString NumberText(const SANE_Option_Descriptor& d, SANE_Word word) {
    return d.type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(word)) : QString::number(word);
}

QString ValueText(SANE_Handle handle, int index, const SANE_Option_Descriptor& d) {
    if (d.size <= 0)
        return {};
    // The extra zero byte ends the string even if the backend fills the whole size.
    std::vector<char> value(std::size_t(d.size) + 1, 0);
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return {};
    if (d.type == SANE_TYPE_STRING)
        return QString::fromUtf8(value.data());
    SANE_Word word = 0;
    // For an option holding several words, only the first is shown.
    std::memcpy(&word, value.data(), sizeof word);
    if (d.type == SANE_TYPE_BOOL)
        return word ? QStringLiteral("yes") : QStringLiteral("no");
    return NumberText(d, word);
}

} // namespace

// Closes an open device and then the library, whatever state the session was left in.
ScanSession::~ScanSession() {
    CloseDownTo(1);
}

bool ScanSession::IsAvailable() {
    if (state_ > 1)
        return true;
    // The first question starts the library and leaves the session in state 2. The answer is
    // remembered, so after a failure this does not try again, though a direct LoadDsm call does.
    if (available_ == 0)
        LoadDsm();
    return available_ > 0;
}

bool ScanSession::LoadDsm() {
    if (state_ > 1)
        return true;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
        available_ = -1;
        return false;
    }
    available_ = 1;
    SetState(2);
    return true;
}

bool ScanSession::OpenDsm() {
    if (!LoadDsm())
        return false;
    // State 3 has no SANE call behind it; it only marks that the caller wants the device list.
    if (state_ == 2)
        SetState(3);
    return state_ > 2;
}

std::vector<ScanDevice> ScanSession::Devices() {
    std::vector<ScanDevice> devices;
    const SANE_Device** list = nullptr;
    if (state_ < 2 || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    // SANE owns this null-terminated list and may replace it at the next call, so the strings are
    // copied.
    for (; *list; ++list)
        devices.push_back({QString::fromUtf8((*list)->name), QString::fromUtf8((*list)->vendor),
                           QString::fromUtf8((*list)->model), QString::fromUtf8((*list)->type)});
    return devices;
}

bool ScanSession::OpenSource(const QString& deviceName) {
    // A device that is already open counts as success whatever name was asked for; below state 3
    // the answer is false without an error report.
    if (state_ != 3)
        return state_ >= 4;
    QString name = deviceName;
    if (name.isEmpty()) {
        const std::vector<ScanDevice> devices = Devices();
        if (!devices.empty())
            name = devices.front().name;
    }
    SANE_Handle handle = nullptr;
    if (name.isEmpty() || sane_open(name.toUtf8().constData(), &handle) != SANE_STATUS_GOOD) {
        if (onError)
            onError(ScanError::CannotOpen);
        return false;
    }
    // The name kept is the one actually opened, which for an empty request is the first device
    // listed.
    handle_ = handle;
    openName_ = name;
    SetState(4);
    return true;
}

std::vector<ScanChoice> ScanSession::Choices() {
    std::vector<ScanChoice> choices;
    if (state_ < 4)
        return choices;
    for (const char* name : {SANE_NAME_SCAN_MODE, SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_SOURCE}) {
        const SANE_Option_Descriptor* d = nullptr;
        const int index = FindOption(Handle(handle_), QString::fromLatin1(name), &d);
        // Options the device lacks, or that its present settings make inactive, are left out of
        // the dialog.
        if (index < 0 || !SANE_OPTION_IS_ACTIVE(d->cap))
            continue;
        ScanChoice c;
        c.name = QString::fromLatin1(name);
        c.title = QString::fromUtf8(d->title ? d->title : name);
        c.value = ValueText(Handle(handle_), index, *d);
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                c.values << QString::fromUtf8(*s);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // Element 0 of a SANE word list is its length: {3, 75, 150, 300} gives three values.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                c.values << NumberText(*d, d->constraint.word_list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const bool fixed = d->type == SANE_TYPE_FIXED;
            // The limits are whole numbers, so a fixed-point limit of 1200.5 becomes 1200.
            c.min = fixed ? int(SANE_UNFIX(d->constraint.range->min)) : d->constraint.range->min;
            c.max = fixed ? int(SANE_UNFIX(d->constraint.range->max)) : d->constraint.range->max;
        }
        choices.push_back(c);
    }
    return choices;
}

bool ScanSession::SetOption(const QString& name, const QString& value) {
    if (state_ != 4) {
        if (onError)
            onError(ScanError::OptionOutside);
        return false;
    }
    const SANE_Option_Descriptor* d = nullptr;
    const int index = FindOption(Handle(handle_), name, &d);
    if (index < 0 || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0)
        return false;
    // Zero-filled with a byte to spare, so a copied string is always terminated.
    std::vector<char> buffer(std::size_t(d->size) + 1, 0);
    SANE_Word word = 0;
    bool ok = true;
    switch (d->type) {
    case SANE_TYPE_BOOL:
        word = value == u"yes" || value == u"1" || value == u"true" ? SANE_TRUE : SANE_FALSE;
        break;
    case SANE_TYPE_INT:
        // Parsed as a double so that "300.0" is accepted too; a fraction is cut off. Text that is
        // no number clears ok and nothing is sent to the device.
        word = SANE_Word(value.toDouble(&ok));
        break;
    case SANE_TYPE_FIXED:
        word = SANE_FIX(value.toDouble(&ok));
        break;
    case SANE_TYPE_STRING: {
        const QByteArray text = value.toUtf8();
        // The option's size includes the terminating zero: a size of 6 takes "Color" but no
        // six-byte word. Longer text is refused, not cut.
        if (text.size() >= d->size)
            return false;
        std::memcpy(buffer.data(), text.constData(), std::size_t(text.size()));
        break;
    }
    default:
        return false;
    }
    if (!ok)
        return false;
    if (d->type != SANE_TYPE_STRING)
        std::memcpy(buffer.data(), &word, sizeof word);
    return sane_control_option(Handle(handle_), index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

// Makes no SANE call; the move to state 5 closes the options to SetOption and opens the session to
// ReadPage.
bool ScanSession::Enable() {
    if (state_ == 4)
        SetState(5);
    if (state_ < 5 && onError)
        onError(ScanError::CannotEnable);
    return state_ >= 5;
}

bool ScanSession::FeedsSheets() {
    if (state_ < 4)
        return false;
    const SANE_Option_Descriptor* d = nullptr;
    const int index = FindOption(Handle(handle_), QString::fromLatin1(SANE_NAME_SCAN_SOURCE), &d);
    if (index < 0 || d->type != SANE_TYPE_STRING)
        return false;
    // Asks the device for its current source instead of remembering what was set. "Automatic
    // Document Feeder" and "ADF Duplex" match; "Flatbed" does not.
    const QString source = ValueText(Handle(handle_), index, *d);
    return source.contains(QLatin1String("feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("adf"), Qt::CaseInsensitive);
}

// Returns exactly one outcome. The result starts as Failed, so the early returns that leave it
// alone only have to fill in the reason.
ScannedPage ScanSession::ReadPage() {
    ScannedPage page;
    if (state_ != 5) {
        page.failure = QStringLiteral("the scanner is not ready");
        return page;
    }
    // Clears a cancel left over from an earlier page, which would otherwise end this one.
    cancelled_ = false;
    const SANE_Status started = sane_start(Handle(handle_));
    // An empty feeder is the normal end of a batch, not a failure. The session stays in state 5,
    // and closing down from there makes the final sane_cancel.
    if (started == SANE_STATUS_NO_DOCS) {
        page.result = PageResult::NoMorePages;
        return page;
    }
    // In state 5 Cancel can only raise the flag, so a cancel during a slow sane_start is noticed
    // here, even when the start itself succeeded.
    if (started == SANE_STATUS_CANCELLED || cancelled_) {
        sane_cancel(Handle(handle_));
        page.result = PageResult::Cancelled;
        return page;
    }
    if (started != SANE_STATUS_GOOD) {
        sane_cancel(Handle(handle_));
        page.failure = QString::fromUtf8(sane_strstatus(started));
        return page;
    }
    SetState(6);
    SANE_Parameters parameters{};
    // If the parameters cannot be read, the default format has frame Other, which ScanPageBytes
    // refuses.
    const ScanPageFormat format = sane_get_parameters(Handle(handle_), &parameters) == SANE_STATUS_GOOD
                                      ? FormatOf(parameters)
                                      : ScanPageFormat{};
    const std::optional<std::uint64_t> bytes = ScanPageBytes(format, kMaxScanPageBytes, &page.failure);
    if (!bytes) {
        CloseDownTo(5);
        return page;
    }
    std::vector<std::uint8_t> data;
    // For a page of unknown length the size is the 2 GiB cap, far too much to reserve, so the
    // buffer grows as data arrives.
    if (format.lines >= 0)
        data.reserve(std::size_t(*bytes));
    SetState(7);
    std::vector<std::uint8_t> block(kReadBlock);
    SANE_Status status = SANE_STATUS_GOOD;
    // A cancel that came between the start and the first read found no page being read to cancel:
    // the flag ends the page here instead of after the whole of it.
    while (status == SANE_STATUS_GOOD && !cancelled_) {
        SANE_Int length = 0;
        status = sane_read(Handle(handle_), block.data(), SANE_Int(block.size()), &length);
        if (status != SANE_STATUS_GOOD || length <= 0)
            continue;
        // Checked before the insert, so a backend that sends too much cannot grow the buffer
        // beyond the announced size or the cap.
        if (data.size() + std::size_t(length) > *bytes) {
            page.failure = QStringLiteral("the scanner sent more than the page it announced");
            // Any status but end-of-file will do here: it makes the code below cancel the scan,
            // and the reason already set is kept.
            status = SANE_STATUS_INVAL;
            break;
        }
        data.insert(data.end(), block.data(), block.data() + length);
    }
    // The page is over either way: back to an enabled device for the next one.
    SetState(6);
    // After a complete sheet from a feeder only the state changes, because sane_cancel would end
    // the batch and the next sane_start is to draw the next sheet. In the other cases the step
    // from 6 to 5 cancels and so finishes the scan.
    if (status != SANE_STATUS_EOF || !FeedsSheets())
        CloseDownTo(5);
    else
        SetState(5);
    // Tested before end-of-file, so a page whose last bytes arrived just as the user cancelled is
    // dropped.
    if (status == SANE_STATUS_CANCELLED || cancelled_) {
        page.result = PageResult::Cancelled;
        return page;
    }
    if (status != SANE_STATUS_EOF) {
        if (page.failure.isEmpty())
            page.failure = QString::fromUtf8(sane_strstatus(status));
        return page;
    }
    page.image = ScanPageToDib(format, data, &page.failure);
    if (page.image)
        page.result = PageResult::Page;
    return page;
}

void ScanSession::Cancel() {
    // The flag is raised before the state is read, while ReadPage sets state 6 before testing the
    // flag. Whichever thread comes first, either sane_cancel is called here or the read loop sees
    // the flag.
    cancelled_ = true;
    if (handle_ && state_ >= 6)
        sane_cancel(Handle(handle_));
}

// Undoes the current state only; false means state 1, where nothing is left to undo.
bool ScanSession::Step() {
    switch (state_.load()) {
    case 7:
    case 6:
        sane_cancel(Handle(handle_));
        SetState(state_ - 1);
        return true;
    case 5:
        // Ends a feeder's batch too, when pages were left in it.
        sane_cancel(Handle(handle_));
        SetState(4);
        return true;
    case 4:
        sane_close(Handle(handle_));
        // The handle is invalid once closed, and Cancel tests it before use.
        handle_ = nullptr;
        openName_.clear();
        SetState(3);
        return true;
    case 3:
        SetState(2);
        return true;
    case 2:
        // Reached only after state 4 has closed the device, since sane_exit ends the use of every
        // handle. available_ is kept, so IsAvailable still says yes without starting the library
        // again.
        sane_exit();
        SetState(1);
        return true;
    default:
        return false;
    }
}

// From state 4 down to 1 this closes the device, passes through 3 and 2 and shuts the library. A
// session already at or below the target is left alone and counts as success.
bool ScanSession::CloseDownTo(int target) {
    while (state_ > target) {
        // A step that fails or leaves the state unchanged ends the loop instead of repeating
        // forever.
        const int before = state_;
        if (!Step() || state_ == before)
            return false;
    }
    return true;
}
