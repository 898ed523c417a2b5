/*
 * Replaces double-brace placeholders in the text nodes of Word and Excel XML. The Word and Excel
 * entry points only build the groups of nodes; ReplacePlaceholdersInGroups joins each group's
 * text, notes where each node starts, lets FindMatches ask the resolver about every candidate and
 * has ApplyMatches write the results back into the nodes. A resolver that always declines turns
 * the same path into a mere scan that leaves the part unchanged.
 */
#include "reports/report_placeholders.h"

#include "reports/ooxml_nodes.h"

#include <QRegularExpression>

namespace {

// Positions count in the joined text of a group, not in a single node.
struct Match {
    qsizetype start = 0;
    qsizetype end = 0; // one past the closing braces
    QString replacement;
};

// The matches come out in rising order and never overlap, which ApplyMatches relies on.
std::vector<Match> FindMatches(const QString& text, const PlaceholderResolver& resolve) {
    std::vector<Match> matches;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QStringLiteral("{{"), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("}}"), open + 2);
        if (close < 0)
            break;
        const QString inner = text.mid(open + 2, close - open - 2);
        // "{{a {{YY}}": the later opening is the placeholder's.
        if (const qsizetype inside = inner.lastIndexOf(QStringLiteral("{{")); inside >= 0) {
            // In the example open is 0 and inside is 2, so the search resumes at 4, the second
            // opening.
            from = open + 2 + inside;
            continue;
        }
        if (std::optional<QString> value = resolve(inner)) {
            matches.push_back({open, close + 2, *value});
            from = close + 2;
        } else {
            from = open + 2;
        }
    }
    return matches;
}

// The group's text nodes are rewritten from the last match backwards, so the offsets of earlier
// matches stay valid.
void ApplyMatches(const std::vector<pugi::xml_node>& nodes, const std::vector<qsizetype>& offsets,
                  const std::vector<Match>& matches) {
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        // With the nodes "{{Y" and "Y}} x" and a match from 0 to 6, the first node loses its three
        // characters and takes the replacement; the second, which begins at 3, loses three and
        // keeps " x".
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const qsizetype begin = offsets[i];
            QString text = NodeText(nodes[i]);
            const qsizetype end = begin + text.size();
            if (end <= m->start || begin >= m->end)
                continue;
            const qsizetype cutFrom = std::max(m->start, begin) - begin;
            const qsizetype cutTo = std::min(m->end, end) - begin;
            text.remove(cutFrom, cutTo - cutFrom);
            // Holds only for the node where the placeholder opens, so the replacement goes in
            // once.
            if (m->start >= begin)
                text.insert(cutFrom, m->replacement);
            SetNodeText(nodes[i], text);
            // Without this attribute, spaces at either end of the text may be dropped when the
            // file is opened.
            if (pugi::xml_node node = nodes[i]; IsElement(node, "t")) {
                pugi::xml_attribute space = node.attribute("xml:space");
                if (!space)
                    space = node.append_attribute("xml:space");
                space = "preserve";
            }
        }
    }
}

std::vector<pugi::xml_node> OwnTextNodes(const pugi::xml_node& container, const char* containerName) {
    // The w:t nodes whose nearest paragraph is this one (a text box nests paragraphs of its own).
    std::vector<pugi::xml_node> own;
    for (const pugi::xml_node& t : DescendantElements(container, "t")) {
        pugi::xml_node up = t.parent();
        // The climb stops at the nearest paragraph. If that is not the container, the text belongs
        // to a nested paragraph with a group of its own and would otherwise be handled twice.
        while (up && up != container && !IsElement(up, containerName))
            up = up.parent();
        if (up == container)
            own.push_back(t);
    }
    return own;
}

} // namespace

std::optional<QString> CellPlaceholderText(const QString& inner, const std::vector<MeasureTable>& tables) {
    static const QRegularExpression form(QStringLiteral("^MT\\.([0-9]+)\\.(-?[0-9]+)\\.([0-9]+)$"));
    const QRegularExpressionMatch m = form.match(inner);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    const qlonglong t = m.captured(1).toLongLong(&ok1);
    qlonglong r = m.captured(2).toLongLong(&ok2);
    const qlonglong c = m.captured(3).toLongLong(&ok3);
    // A number too large for qlonglong fails its conversion and counts as addressing nothing.
    if (!ok1 || !ok2 || !ok3 || t < 1 || c < 1 || r == 0 || t > qlonglong(tables.size()))
        return std::nullopt;
    const MeasureTable& table = tables[std::size_t(t - 1)];
    const qlonglong n = qlonglong(table.rows.size());
    // With 5 rows, -1 becomes 5 and -5 becomes 1; -6 becomes 0 and fails the range test below.
    if (r < 0)
        r = n + r + 1;
    if (r < 1 || r > n)
        return std::nullopt;
    const MeasureCells::Row row = table.rows[std::size_t(r - 1)];
    if (c > qlonglong(row.size()))
        return std::nullopt;
    return row[std::size_t(c - 1)];
}

// The resolver keeps a pointer to the content's tables, so the content must outlive it. The text
// values are computed once here and shared by the resolver's copies; whether there are rows is
// settled here too.
PlaceholderResolver ReportTextResolver(const ReportContent& content) {
    auto values = std::make_shared<std::map<QString, QString>>(TextPlaceholderValues(content));
    const bool cells = content.RowCount() > 0;
    const std::vector<MeasureTable>* tables = &content.tables;
    return [values, cells, tables](const QString& inner) -> std::optional<QString> {
        if (const auto it = values->find(inner); it != values->end())
            return it->second;
        if (cells)
            return CellPlaceholderText(inner, *tables);
        return std::nullopt;
    };
}

int ReplacePlaceholdersInGroups(const std::vector<std::vector<pugi::xml_node>>& groups,
                                const PlaceholderResolver& resolve) {
    int replaced = 0;
    for (const std::vector<pugi::xml_node>& nodes : groups) {
        QString text;
        std::vector<qsizetype> offsets;
        for (const pugi::xml_node& node : nodes) {
            offsets.push_back(text.size());
            text += NodeText(node);
        }
        if (!text.contains(QStringLiteral("{{")))
            continue;
        // All matches are found before any node changes, so the offsets still describe the
        // searched text.
        const std::vector<Match> matches = FindMatches(text, resolve);
        ApplyMatches(nodes, offsets, matches);
        replaced += int(matches.size());
    }
    return replaced;
}

int ReplaceWordPlaceholders(pugi::xml_document& part, const PlaceholderResolver& resolve) {
    std::vector<std::vector<pugi::xml_node>> groups;
    for (const pugi::xml_node& p : DescendantElements(part, "p"))
        groups.push_back(OwnTextNodes(p, "p"));
    return ReplacePlaceholdersInGroups(groups, resolve);
}

int ReplaceExcelStringPlaceholders(pugi::xml_document& part, const PlaceholderResolver& resolve) {
    std::vector<std::vector<pugi::xml_node>> groups;
    // Shared strings hold si elements and sheets hold is elements; looking for both lets one
    // function serve either part.
    for (const pugi::xml_node& si : DescendantElements(part, "si"))
        groups.push_back(DescendantElements(si, "t"));
    for (const pugi::xml_node& is : DescendantElements(part, "is"))
        groups.push_back(DescendantElements(is, "t"));
    return ReplacePlaceholdersInGroups(groups, resolve);
}
