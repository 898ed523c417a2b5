#include "mainframe/tab_group_rules.h"

#include <QStringList>

namespace {

// More groups than this are no layout a screen can show; a saved text with more is refused.
constexpr int kMostGroups = 64;

} // namespace

std::uint32_t AllowedTabGroupMoves(int groupCount, int activeGroup, int tabsInActiveGroup,
                                   TabGroupSplit split) {
    std::uint32_t allowed = 0;
    if (activeGroup < 0 || activeGroup >= groupCount)
        return allowed;
    if (tabsInActiveGroup > 1) {
        const bool single = groupCount < 2 || split == TabGroupSplit::None;
        if (single || split == TabGroupSplit::SideBySide)
            allowed |= kNewVerticalGroup;
        if (single || split == TabGroupSplit::Stacked)
            allowed |= kNewHorizontalGroup;
    }
    if (activeGroup > 0)
        allowed |= kMoveToPreviousGroup;
    if (activeGroup + 1 < groupCount)
        allowed |= kMoveToNextGroup;
    return allowed;
}

QString TabGroupLayoutText(const TabGroupLayout& layout) {
    if (layout.split == TabGroupSplit::None || layout.sizes.size() < 2)
        return {};
    QStringList sizes;
    for (int size : layout.sizes)
        sizes.append(QString::number(size));
    return QStringLiteral("%1:%2")
        .arg(QChar(layout.split == TabGroupSplit::SideBySide ? u'v' : u'h'))
        .arg(sizes.join(u','));
}

std::optional<TabGroupLayout> TabGroupLayoutFromText(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    TabGroupLayout layout;
    if (parts[0] == u"v")
        layout.split = TabGroupSplit::SideBySide;
    else if (parts[0] == u"h")
        layout.split = TabGroupSplit::Stacked;
    else
        return std::nullopt;
    const QStringList sizes = parts[1].split(u',');
    if (sizes.size() < 2 || sizes.size() > kMostGroups)
        return std::nullopt;
    for (const QString& part : sizes) {
        bool ok = false;
        const int size = part.toInt(&ok);
        if (!ok || size <= 0)
            return std::nullopt;
        layout.sizes.push_back(size);
    }
    return layout;
}
