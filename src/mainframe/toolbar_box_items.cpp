/*
 * Turns texts typed or picked in the toolbar's boxes into values, and lists of units,
 * magnifications, targets and image types into box items and back. The functions work on their
 * arguments and keep no state between calls. For magnifications and targets the extra "none" item
 * sits right behind the listed entries, so its item number equals the number of listed entries;
 * the item builders, the selections and the ways back from an item rest on that.
 */
#include "mainframe/toolbar_box_items.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

const QString kNoChoice = QStringLiteral("NA");

} // namespace

std::optional<int> ParseZoomText(const QString& text, const std::array<QString, 3>& fitModeNames) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const QString rest = text.mid(i);
    if (rest.isEmpty())
        return std::nullopt;
    // The fit modes are tried before the digits, and ~k turns index 0, 1, 2 into -1, -2, -3. The
    // match is exact, so a blank behind the name spoils it.
    for (int k = 0; k < 3; ++k)
        if (!fitModeNames[std::size_t(k)].isEmpty() && rest == fitModeNames[std::size_t(k)])
            return ~k;
    qsizetype end = 0;
    long long value = 0;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value; the limit of 128 leaves the ASCII ones.
    while (end < rest.size() && rest[end].isDigit() && rest[end].unicode() < 128) {
        // Capping at each digit keeps the value within int: 99999999999 ends as 1000000000.
        value = std::min<long long>(value * 10 + (rest[end].unicode() - u'0'), 1'000'000'000);
        ++end;
    }
    if (end == 0)
        return std::nullopt;
    bool percentSeen = false;
    for (qsizetype j = end; j < rest.size(); ++j) {
        if (IsBlank(rest[j]))
            continue;
        if (rest[j] == u'%' && !percentSeen) {
            percentSeen = true;
            continue;
        }
        return std::nullopt;
    }
    return int(value);
}

std::vector<QString> UnitBoxItems(const std::vector<UnitChoice>& units) {
    std::vector<QString> items;
    if (units.empty())
        return items;
    // Slot 0 is listed whether or not it is in use. Stopping at the first unused slot keeps item
    // number and slot number equal.
    items.push_back(units[0].name);
    for (std::size_t slot = 1; slot < units.size() && slot < kUnitBoxSlots && units[slot].inUse; ++slot) {
        const UnitChoice& u = units[slot];
        items.push_back(u.name == u.abbreviation ? u.name
                                                 : QStringLiteral("%1 (%2)").arg(u.name, u.abbreviation));
    }
    return items;
}

int UnitSlotWithAbbreviation(const std::vector<UnitChoice>& units, const QString& abbreviation) {
    for (std::size_t slot = 1; slot < units.size() && slot < kUnitBoxSlots && units[slot].inUse; ++slot)
        if (units[slot].abbreviation == abbreviation)
            return int(slot);
    return -1;
}

int NamedMagnificationCount(const std::vector<MagnificationChoice>& entries) {
    int n = 0;
    while (n < int(entries.size()) && n < kMagnificationBoxSlots && !entries[std::size_t(n)].name.isEmpty())
        ++n;
    return n;
}

std::vector<QString> MagnificationBoxItems(const std::vector<MagnificationChoice>& entries,
                                           const QString& noneText) {
    std::vector<QString> items;
    const int n = NamedMagnificationCount(entries);
    for (int i = 0; i < n; ++i)
        items.push_back(entries[std::size_t(i)].name);
    items.push_back(noneText);
    return items;
}

int MagnificationBoxSelection(const std::vector<MagnificationChoice>& entries, int currentIndex) {
    const int n = NamedMagnificationCount(entries);
    return currentIndex >= 0 && currentIndex < n ? currentIndex : n;
}

int MagnificationForBoxItem(const std::vector<MagnificationChoice>& entries, int item) {
    return item >= 0 && item < NamedMagnificationCount(entries) ? item : -1;
}

std::vector<QString> TargetBoxItems(const std::vector<QString>& targets, const QString& noneText) {
    std::vector<QString> items = targets;
    items.push_back(noneText);
    return items;
}

int TargetBoxSelection(const std::vector<QString>& targets, const QString& currentTarget) {
    // An empty current target skips the search, so it selects "none" even if the list holds an
    // empty name.
    if (!currentTarget.isEmpty())
        if (const auto it = std::find(targets.begin(), targets.end(), currentTarget); it != targets.end())
            return int(it - targets.begin());
    return int(targets.size());
}

QString TargetForBoxItem(const std::vector<QString>& targets, int item) {
    return item >= 0 && item < int(targets.size()) ? targets[std::size_t(item)] : kNoChoice;
}

const std::array<const char*, 5>& ImageTypeKeys() {
    static const std::array<const char*, 5> keys{"ids_lightf", "ids_biasf", "ids_darkf", "ids_flatf",
                                                 "ids_tricolor"};
    return keys;
}

int ImageTypeBoxSelection(const std::vector<QString>& items, const QString& storedType) {
    for (std::size_t i = 0; i < items.size() && i < ImageTypeKeys().size(); ++i)
        if (items[i] == storedType)
            return int(i);
    return 0;
}

QString StoredImageType(const std::vector<QString>& items, int item) {
    // Item -1, which a combo box reports for no selection, gives "NA".
    return item >= 0 && item < int(items.size()) ? items[std::size_t(item)] : kNoChoice;
}
