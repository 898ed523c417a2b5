// The XML parts of a report template, which the user's office program wrote: a document part, a
// workbook's shared strings or sheet. Input: the first byte picks the part kind, the rest is its XML.
#include "reports/ooxml_nodes.h"
#include "reports/report_placeholders.h"
#include "reports/report_tables.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const ReportContent content = [] {
        ReportContent c;
        MeasureTable t;
        t.columns = {{0, {}, QStringLiteral("No."), 0},
                     {5, {}, QStringLiteral("L"), 1},
                     {6, {}, QStringLiteral("A"), 2}};
        t.rows = {{QStringLiteral("1"), QStringLiteral("{{YY}}"), QStringLiteral("<")},
                  {QStringLiteral("2"), QStringLiteral("&"), QStringLiteral("\"")}};
        c.tables = {t, MeasureTable{}, t};
        c.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        return c;
    }();
    pugi::xml_document doc;
    if (!ParseXmlPart(std::string(reinterpret_cast<const char*>(data + 1), size - 1), doc))
        return 0;
    const PlaceholderResolver resolve = ReportTextResolver(content);
    if (data[0] & 1) {
        ReplaceExcelStringPlaceholders(doc, resolve);
        FillExcelTables(doc, SharedStringTexts(doc), content);
    } else {
        ReplaceWordPlaceholders(doc, resolve);
        FillWordTables(doc, content);
    }
    (void)WriteXmlPart(doc);
    return 0;
}
