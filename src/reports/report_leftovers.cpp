/*
 * Gathers the measurement placeholders still standing in a Word part or a plain text: both scans
 * test the inner text with IsTablePlaceholder and let AddOnce restore the braces and drop repeats
 * across parts.
 */
#include "reports/report_leftovers.h"

#include "reports/report_placeholders.h"

#include <QRegularExpression>

namespace {

void AddOnce(const QString& inner, QStringList& found) {
    const QString placeholder = QStringLiteral("{{") + inner + QStringLiteral("}}");
    if (!found.contains(placeholder))
        found << placeholder;
}

} // namespace

bool IsTablePlaceholder(const QString& inner) {
    // Only the form is tested, so MT.9.0.1 passes whether or not such a cell exists.
    static const QRegularExpression cell(QStringLiteral("^MT\\.[0-9]+\\.-?[0-9]+\\.[0-9]+$"));
    return inner == QLatin1String("MT") || inner == QLatin1String("MH") || cell.match(inner).hasMatch();
}

void AddTablePlaceholdersOfWordPart(pugi::xml_document& part, QStringList& found) {
    // Matched as the filling matches them (a paragraph's runs as one text), replacing nothing.
    ReplaceWordPlaceholders(part, [&found](const QString& inner) -> std::optional<QString> {
        if (IsTablePlaceholder(inner))
            AddOnce(inner, found);
        return std::nullopt;
    });
}

void AddTablePlaceholdersOfText(const QString& text, QStringList& found) {
    // No brace may stand inside, so "{{a {{MT}}" gives MT.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{([^{}]*)\\}\\}"));
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        if (IsTablePlaceholder(m.captured(1)))
            AddOnce(m.captured(1), found);
}
