// The simulated camera's presets. A record holds the name (128 UTF-16 units with its terminator),
// a tag, then the preset settings as little-endian 32-bit values; the header holds the model's name
// as the product text. The factory settings are a fresh state's.
#include "sdk/camera/sim_preset_store.h"

#include "sdk/camera/sim_camera_state.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace sim_camera_detail;

namespace {

constexpr std::size_t kNameUnits = 128;
constexpr std::size_t kSettingsOffset = kNameUnits * 2;
// Stored low byte first, so the record's bytes read S, I, M, P in order.
constexpr std::uint32_t kSettingsTag = 0x504D4953; // "SIMP"
using Record = std::array<std::uint8_t, NativeCameraInterface::kPresetRecordSize>;

// Every setting a preset keeps, each as a 32-bit value, in record order.
template <typename State, typename Visit> void ForEachPresetSetting(State& s, Visit visit) {
    // This order is the record layout: the tag lies at byte 256, autoExposure at 260,
    // exposureTarget at 264. Moving or inserting a field shifts those after it, and records saved
    // before would load into the wrong settings. The walks don't check the record's end, so the
    // fields together must fit in kPresetRecordSize.
    visit(s.autoExposure);
    visit(s.exposureTarget);
    visit(s.exposureUs);
    visit(s.gain);
    visit(s.wbTemperature);
    visit(s.wbTint);
    visit(s.blackLevel);
    visit(s.hue);
    visit(s.saturation);
    visit(s.brightness);
    visit(s.contrast);
    visit(s.gamma);
    visit(s.negative);
    visit(s.hflip);
    visit(s.vflip);
    visit(s.powerLine);
    visit(s.pace.speed);
    visit(s.pace.frameRateTenths);
    visit(s.pace.bandwidthPercent);
    visit(s.pace.conversionGain);
    visit(s.pace.sharpening);
    visit(s.pace.toneMapping);
    visit(s.skip);
    visit(s.binningAverage);
    for (int& g : s.channelGain)
        visit(g);
    for (std::uint16_t& b : s.blackBalance)
        visit(b);
}

void PutWord(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t GetWord(const std::uint8_t* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(at[i]) << (8 * i);
    return v;
}

void PutName(Record& record, const std::u16string& name) {
    // Cuts the name to 127 units; the fill below clears all 256 bytes, so a zero unit always ends
    // it and no old name shows through.
    const std::size_t units = std::min(name.size(), kNameUnits - 1);
    std::fill(record.begin(), record.begin() + kSettingsOffset, 0);
    for (std::size_t i = 0; i < units; ++i) {
        record[2 * i] = std::uint8_t(name[i]);
        record[2 * i + 1] = std::uint8_t(name[i] >> 8);
    }
}

std::u16string NameOf(const Record& record) {
    std::u16string name;
    // Stops at 128 units even without a terminator, as records from ReplacePresets may hold any
    // bytes.
    for (std::size_t i = 0; i < kNameUnits; ++i) {
        const char16_t unit = char16_t(record[2 * i] | (record[2 * i + 1] << 8));
        if (unit == 0)
            break;
        name.push_back(unit);
    }
    return name;
}

template <typename State> void StoreSettings(State& s, Record& record) {
    std::uint8_t* at = record.data() + kSettingsOffset;
    PutWord(at, kSettingsTag);
    at += 4;
    ForEachPresetSetting(s, [&](auto& field) {
        PutWord(at, std::uint32_t(field));
        at += 4;
    });
}

// False (and the state untouched) when the record holds no settings of this camera.
template <typename State> bool RestoreSettings(State& s, const Record& record) {
    const std::uint8_t* at = record.data() + kSettingsOffset;
    // Checked before the first field is written, so a refused record changes nothing.
    if (GetWord(at) != kSettingsTag)
        return false;
    at += 4;
    ForEachPresetSetting(s, [&](auto& field) {
        // Going through a signed 32-bit value brings negatives back: a hue of -10 is stored as
        // 0xFFFFFFF6 and read as -10. The last cast fits it to the field's own type.
        field = static_cast<std::remove_reference_t<decltype(field)>>(std::int32_t(GetWord(at)));
        at += 4;
    });
    return true;
}

} // namespace

int SimPresetStore::GetPresetCount() const {
    std::lock_guard lock(mutex_);
    return int(state_->presets.size());
}

int SimPresetStore::GetPresetHeader(std::uint8_t* header) const {
    if (!header)
        return kInvalidArg;
    std::memset(header, 0, kPresetHeaderSize);
    // Leaves room for a zero unit at the end, however long the model's name is.
    const std::size_t units = std::min<std::size_t>(model_.name.size(), kPresetHeaderSize / 2 - 1);
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = std::uint16_t(model_.name[i]);
        header[2 * i] = std::uint8_t(unit);
        header[2 * i + 1] = std::uint8_t(unit >> 8);
    }
    return kOk;
}

int SimPresetStore::GetPreset(int index, std::uint8_t* record) const {
    std::lock_guard lock(mutex_);
    if (!record || index < 0 || index >= int(state_->presets.size()))
        return kInvalidArg;
    std::memcpy(record, state_->presets[std::size_t(index)].data(), kPresetRecordSize);
    return kOk;
}

int SimPresetStore::SavePreset(const std::u16string& name) {
    if (name.empty())
        return CameraPresetError::EmptyName;
    std::lock_guard lock(mutex_);
    for (const Record& record : state_->presets)
        if (NameOf(record) == name)
            return CameraPresetError::SameName;
    // Starts zeroed, so the bytes after the last setting are zero too.
    Record record{};
    PutName(record, name);
    StoreSettings(*state_, record);
    state_->presets.push_back(record);
    return kOk;
}

int SimPresetStore::OverwritePreset(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int(state_->presets.size()))
        return kInvalidArg;
    // Writes from the tag onwards only, so the preset keeps its name.
    StoreSettings(*state_, state_->presets[std::size_t(index)]);
    return kOk;
}

int SimPresetStore::LoadPreset(int index) {
    {
        std::lock_guard lock(mutex_);
        SimCameraState& s = *state_;
        if (index == -1) {
            // The factory values pass through a record so that only the settings in
            // ForEachPresetSetting change; the preset list and the rest of the state stay. ROI,
            // binning and rotation are not in that list and are reset by hand.
            SimCameraState factory;
            Record record{};
            StoreSettings(factory, record);
            RestoreSettings(s, record);
            s.roi = {};
            s.binning = 1;
            s.rotation = 0;
        } else if (index < 0 || index >= int(s.presets.size()) ||
                   !RestoreSettings(s, s.presets[std::size_t(index)])) {
            return kInvalidArg;
        }
    }
    // Comes after the block has released the mutex, so a woken thread need not wait for it.
    shared_.wake.notify_all(); // a slower frame rate or longer exposure takes effect now
    return kOk;
}

int SimPresetStore::ReplacePresets(const std::uint8_t* records, int count) {
    if (count < 0 || (count > 0 && !records))
        return kInvalidArg;
    // Copied before the lock is taken, to hold it only for the swap. The contents are not checked
    // here; LoadPreset tests a record's tag. A count of 0 empties the list.
    std::vector<Record> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(list[std::size_t(i)].data(), records + std::size_t(i) * kPresetRecordSize,
                    kPresetRecordSize);
    std::lock_guard lock(mutex_);
    state_->presets = std::move(list);
    return kOk;
}
