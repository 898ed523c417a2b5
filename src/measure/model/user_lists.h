#pragma once
// The user's definitions: composite object types, custom columns, custom rows, scripted
// calculations and column presets, each list in a per-user file of a 16-byte GUID tag and JSON.
// Calculations and layouts name other definitions by guid and look them up when used, so an import
// that replaces a list never leaves a dangling reference.

#include <QString>

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CustomObjectType {
    std::string guid;
    QString name;
    std::vector<int> members; // DrawType codes in drawing order
};

struct CustomColumn {
    std::string guid;
    QString name;
    bool shown = false; // not stored; follows the column layout
};

struct CustomRow {
    std::string guid;
    QString name;
};

enum class ValueKind : std::uint8_t { Real, Length, Angle, Area, Percent, Bool, String };

struct CustomCalculation {
    ValueKind valueKind = ValueKind::Real;
    std::string guid;
    std::string code; // the script, kept as text (UTF-8); nothing runs it here
    int columnCode = 0;
    std::string columnGuid; // the CustomColumn when columnCode is 0; empty when unresolved
    int drawType = 0;
    std::string objectTypeGuid; // the CustomObjectType when drawType is 37
    std::string rowGuid;        // the CustomRow when drawType is 0
};

struct ColumnEntry {
    int code = 0; // 0 row number, 1..127 built-in, 128 custom (by guid)
    int width = 0;
    int visible = 0;
    std::string guid;
};

struct ColumnPreset {
    QString name;
    std::vector<ColumnEntry> columns;
};

struct UserLists {
    std::list<CustomCalculation> calculations;
    std::list<CustomRow> rows;
    std::list<CustomObjectType> objectTypes;
    std::list<CustomColumn> columns;
    std::vector<ColumnPreset> presets;
};

enum class ListKind { ObjectTypes, Columns, Rows, Calculations, Presets };
const std::array<std::uint8_t, 16>& ListTag(ListKind kind);
const char* ListExtension(ListKind kind);

// Keyword tables (first pair wins when writing; anything unknown reads as the first value).
const char* DrawTypeKeyword(int drawType);
int DrawTypeFromKeyword(const std::string& word);
const char* ValueKindKeyword(ValueKind kind);
ValueKind ValueKindFromKeyword(const std::string& word);

// Lookups by guid; the last match wins, as the files were read.
const CustomObjectType* FindObjectType(const UserLists& lists, const std::string& guid);
const CustomColumn* FindColumn(const UserLists& lists, const std::string& guid);
CustomColumn* FindColumn(UserLists& lists, const std::string& guid);
const CustomRow* FindRow(const UserLists& lists, const std::string& guid);

// Tag followed by the JSON text, indent 4.
std::vector<std::uint8_t> SerializeObjectTypes(const std::list<CustomObjectType>& list);
std::vector<std::uint8_t> SerializeColumns(const std::list<CustomColumn>& list);
std::vector<std::uint8_t> SerializeRows(const std::list<CustomRow>& list);
std::vector<std::uint8_t> SerializeCalculations(const std::list<CustomCalculation>& list);
std::vector<std::uint8_t> SerializePresets(const std::vector<ColumnPreset>& list);

// None when the bytes are not a list of this kind (wrong tag, bad JSON, a missing key or a wrong
// type anywhere); otherwise the valid entries in order. Calculations resolve their references
// against `lists`.
std::optional<std::list<CustomObjectType>> ParseObjectTypes(std::span<const std::uint8_t> bytes);
std::optional<std::list<CustomColumn>> ParseColumns(std::span<const std::uint8_t> bytes);
std::optional<std::list<CustomRow>> ParseRows(std::span<const std::uint8_t> bytes);
std::optional<std::list<CustomCalculation>> ParseCalculations(std::span<const std::uint8_t> bytes,
                                                              const UserLists& lists);
std::optional<std::vector<ColumnPreset>> ParsePresets(std::span<const std::uint8_t> bytes);

// The module's lists (read from and written to their files).
UserLists& MeasureLists();
void LoadCustomObjectTypes();
void LoadCustomColumns();
void LoadCustomRows();
void LoadCustomCalculations();
void LoadColumnPresets();
void SaveCustomObjectTypes();
void SaveCustomColumns();
void SaveCustomRows();
void SaveCustomCalculations();
void SaveColumnPresets();
