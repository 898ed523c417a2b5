/*
 * Averages live frames into dark and flat fields and applies the stored fields to frames.
 * StartCapture arms a unit, Process feeds it through Accumulate, and the last frame wanted turns
 * the running sum into data. Whatever changes a unit's data or its switch ends in RebuildTables,
 * which derives the tables that Process applies. One mutex guards both units and the table
 * pointers, while reading and writing files happens outside it so that a slow disk does not hold
 * up the frames.
 */
#include "sdk/camera/sim_dark_flat.h"

#include "sdk/camera/native_camera.h"

#include <algorithm>

namespace {

constexpr int kOk = 0;
constexpr int kFail = int(0x80004005);
constexpr int kInvalidArg = int(0x80070057);
constexpr int kMaxQuantity = 99;
// A captured flat sample never reaches 0, so every pixel keeps a finite gain.
constexpr float kLeastFlatSample = 1.0f;

unsigned ProgressEvent(CorrectionKind kind) {
    return kind == CorrectionKind::Dark ? CameraEventCode::DarkFieldProgress
                                        : CameraEventCode::FlatFieldProgress;
}

// The frame's rows may be padded but the sum is packed, so the two advance differently. With 5 RGB
// pixels of 8 bits, count is 15 and the stride 16: row 2 starts at byte 32 of the frame and at
// element 30 of the sum.
template <typename Sample> void AddSamples(const CameraFrame& frame, std::vector<double>& sum, int count) {
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const Sample*>(frame.row(y));
        double* s = sum.data() + std::size_t(y) * std::size_t(count);
        for (int i = 0; i < count; ++i)
            s[i] += double(row[i]);
    }
}

} // namespace

SimDarkFlat::SimDarkFlat() = default;

int SimDarkFlat::GetState(CorrectionKind kind, int* word) const {
    if (!word)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const Unit& unit = UnitOf(kind);
    // The low byte is 0 without data, 1 with data switched on and 2 with data switched off; the
    // next two bytes hold the captured and requested counts. Data in use while 2 of 5 new frames
    // are taken gives 0x050201.
    const int has = !unit.data ? 0 : unit.enabled ? 1 : 2;
    *word = has | ((unit.captured & 0xFF) << 8) | ((unit.requested & 0xFF) << 16);
    return kOk;
}

int SimDarkFlat::PutState(CorrectionKind kind, int word) {
    std::lock_guard lock(mutex_);
    Unit& unit = UnitOf(kind);
    // The tagged form is tested first, since the check for 0 or 1 below would refuse it. A running
    // capture keeps its length, because StartCapture copied the quantity into requested.
    if ((word & CameraOption::kFrameCountTag) == CameraOption::kFrameCountTag) {
        const int quantity = word & 0xFFFF;
        if (quantity < 1 || quantity > kMaxQuantity)
            return kInvalidArg;
        unit.quantity = quantity;
        return kOk;
    }
    if (word != 0 && word != 1)
        return kInvalidArg;
    if (!unit.data)
        return kFail;
    unit.enabled = word == 1;
    RebuildTables();
    return kOk;
}

// Starting again during a capture discards the frames summed so far. Data from an earlier capture
// or import stays in use until the new average is complete.
int SimDarkFlat::StartCapture(CorrectionKind kind, const CorrectionShape& live) {
    std::lock_guard lock(mutex_);
    Unit& unit = UnitOf(kind);
    unit.capturing = live;
    unit.captured = 0;
    unit.requested = unit.quantity;
    unit.sum.assign(live.sampleCount(), 0.0);
    return kOk;
}

int SimDarkFlat::Import(CorrectionKind kind, const std::filesystem::path& path, const CorrectionShape& live,
                        bool liveMosaic) {
    std::optional<CorrectionData> data = ReadCorrectionFile(path, kind);
    if (!data)
        return kFail;
    // Both checks come before the unit is touched, so a failed import leaves the earlier data and
    // its switch as they were.
    if (!(data->shape == live))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    Unit& unit = UnitOf(kind);
    unit.data = std::move(data);
    unit.mosaic = liveMosaic;
    unit.enabled = true;
    RebuildTables();
    return kOk;
}

int SimDarkFlat::Export(CorrectionKind kind, const std::filesystem::path& path) const {
    std::optional<CorrectionData> data;
    {
        std::lock_guard lock(mutex_);
        // A copy is taken under the lock, so the data can be replaced while the file is being
        // written.
        data = UnitOf(kind).data;
    }
    if (!data)
        return kFail;
    return WriteCorrectionFile(path, *data) ? kOk : kFail;
}

// The caller must hold mutex_. False means that no capture was running; every other outcome
// returns true and so leads to a progress event.
bool SimDarkFlat::Accumulate(Unit& unit, CorrectionKind kind, const CameraFrame& frame) {
    if (unit.requested == 0)
        return false;
    if (!(ShapeOfFrame(frame) == unit.capturing)) {
        // The settings changed under the capture: its frames no longer belong together.
        unit.requested = unit.captured = 0;
        unit.sum.clear();
        return true;
    }
    const int count = frame.width * unit.capturing.channels;
    if (frame.bitDepth > 8)
        AddSamples<std::uint16_t>(frame, unit.sum, count);
    else
        AddSamples<std::uint8_t>(frame, unit.sum, count);
    // With 5 frames requested, the first four return here and the fifth goes on to make the
    // average.
    if (++unit.captured < unit.requested)
        return true;
    CorrectionData data;
    data.kind = kind;
    data.shape = unit.capturing;
    data.frames = unit.requested;
    data.samples.resize(unit.sum.size());
    const float least = kind == CorrectionKind::Flat ? kLeastFlatSample : 0.0f;
    for (std::size_t i = 0; i < unit.sum.size(); ++i)
        data.samples[i] = std::max(least, float(unit.sum[i] / unit.requested));
    unit.data = std::move(data);
    unit.mosaic = frame.bayer != 0;
    unit.enabled = true;
    // The counts are cleared only now because requested is the divisor of the average above. Both
    // at 0 mark the unit as idle.
    unit.requested = unit.captured = 0;
    unit.sum.clear();
    RebuildTables();
    return true;
}

// The caller must hold mutex_. New tables are built and the pointers swapped, since Process may
// still be using the old tables without the lock.
void SimDarkFlat::RebuildTables() {
    const bool dark = dark_.data && dark_.enabled;
    const bool flat = flat_.data && flat_.enabled;
    darkOnly_ = flatOnly_ = both_ = nullptr;
    if (dark) {
        auto t = std::make_shared<CorrectionTables>();
        t->shape = dark_.data->shape;
        t->dark = dark_.data->samples;
        darkOnly_ = t;
    }
    if (flat) {
        auto t = std::make_shared<CorrectionTables>();
        t->shape = flat_.data->shape;
        t->gain = FlatFieldGains(*flat_.data, flat_.mosaic);
        flatOnly_ = t;
    }
    // The combined table exists only when both fields are switched on and have the same shape;
    // otherwise Process falls back on the single tables.
    if (dark && flat && dark_.data->shape == flat_.data->shape) {
        auto t = std::make_shared<CorrectionTables>(*flatOnly_);
        t->dark = darkOnly_->dark;
        both_ = t;
    }
}

std::vector<unsigned> SimDarkFlat::Process(CameraFrame& frame, bool live) {
    std::vector<unsigned> events;
    std::shared_ptr<const CorrectionTables> both, darkOnly, flatOnly;
    {
        std::lock_guard lock(mutex_);
        // The capture sees the frame before any correction. The frame that completes it has
        // already rebuilt the tables, so the new dark field applies to that same frame.
        if (live && Accumulate(dark_, CorrectionKind::Dark, frame))
            events.push_back(ProgressEvent(CorrectionKind::Dark));
        if (live && flat_.requested != 0) {
            // The flat field is taken from frames already free of the dark field.
            if (darkOnly_)
                CorrectFrame(*darkOnly_, frame);
            if (Accumulate(flat_, CorrectionKind::Flat, frame))
                events.push_back(ProgressEvent(CorrectionKind::Flat));
            // Read after Accumulate, which may just have replaced the table, so the frame that
            // completes the capture gets the new flat field. darkOnly stays null here because the
            // dark field was already applied above and must not be applied twice.
            flatOnly = flatOnly_;
        } else if (both_ && ShapeOfFrame(frame) == both_->shape) {
            both = both_;
        } else {
            // Either pointer may be null, when that field is missing or switched off.
            darkOnly = darkOnly_;
            flatOnly = flatOnly_;
        }
    }
    // The tables are never changed once made: the correction runs outside the lock.
    if (both)
        CorrectFrame(*both, frame);
    if (darkOnly)
        CorrectFrame(*darkOnly, frame);
    if (flatOnly)
        CorrectFrame(*flatOnly, frame);
    return events;
}
