#pragma once
// Item data roles the options tree keeps beside each item's label.

#include <Qt>

namespace options_tree_roles {

constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kPartialRole = Qt::UserRole + 2;
constexpr int kChoicesRole = Qt::UserRole + 3;
constexpr int kRangeRole = Qt::UserRole + 4;
constexpr int kValueRole = Qt::UserRole + 5; // typed value: date, address, colour, font, full text
constexpr int kValueChanged = 0x300;

} // namespace options_tree_roles
