#pragma once
// The measurement table's column layout: 128 columns in display order of built-in columns and the
// user's custom columns (named by guid), stored as three 512-byte values under the module key.

#include "measure/model/user_lists.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>

class Profile;

constexpr int kColumnSlots = 128;
constexpr int kBuiltInColumns = 25;
constexpr std::uint32_t kCustomColumnBit = 0x80000000u;

struct ColumnSlot {
    std::int32_t width = 0;
    std::int32_t visible = 0;
    QString caption;
    int code = 0;           // built-in code (0..24); 128 for a custom column
    std::string customGuid; // the custom column when code is 128
    bool isCustom() const { return code == 128; }
};

struct MeasureColumnTable {
    std::array<ColumnSlot, kColumnSlots> columns;
};

const char* BuiltInColumnCaptionKey(int code);
// 25 built-in columns (first 13 visible), then the custom columns whose shown flag is set.
void BuildDefaultColumnLayout(MeasureColumnTable& table, const UserLists& lists, int dpi);
bool ValidateColumnLayout(MeasureColumnTable& table, const std::array<std::uint32_t, kColumnSlots>& order,
                          const std::array<std::int32_t, kColumnSlots>& widths,
                          const std::array<std::int32_t, kColumnSlots>& visible, const UserLists& lists,
                          int dpi);
// The layout's three values in the measurement module key (settings::kMeasureColumnOrder, ...).
bool LoadColumnLayout(MeasureColumnTable& table, const Profile& key, const UserLists& lists, int dpi);
void SaveColumnLayout(const MeasureColumnTable& table, Profile& key, const UserLists& lists);
void UpdateColumnCaptions(MeasureColumnTable& table, UserLists& lists);
std::array<std::uint32_t, kColumnSlots> EncodeColumnOrder(const MeasureColumnTable& table,
                                                          const UserLists& lists);
