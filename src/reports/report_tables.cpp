/*
 * Puts a report's captions and measured rows into parsed Word and worksheet XML, changing the
 * trees in place. The Word half gathers a table's rows in a WordTable, looks for a cell whose
 * whole text is a placeholder, widens the table if that cell stands in the last column, then
 * writes row by row and clones rows as they run out. The Excel half finds the placeholder's
 * coordinates and writes blocks from there as inline strings, so the shared string table stays
 * unchanged. Its searches and inserts rely on rows and cells being stored in ascending order.
 */
#include "reports/report_tables.h"

#include "reports/ooxml_nodes.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

// ---- Word ----------------------------------------------------------------------------------------

std::vector<pugi::xml_node> Children(const pugi::xml_node& node, const char* localName) {
    // Direct children only, so the rows and cells of a table nested in a cell are not mixed with
    // those of the outer table. The handles are collected first, which lets callers insert or
    // remove siblings while they loop over the result.
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsElement(child, localName))
            out.push_back(child);
    return out;
}

// Word may split one visible text over several runs, so all text elements are joined before a
// comparison: "{{M" and "T}}" in two runs still match {{MT}}. Paragraphs are joined without a
// separator.
QString CellText(const pugi::xml_node& cell) {
    QString text;
    for (const pugi::xml_node& t : DescendantElements(cell, "t"))
        text += NodeText(t);
    return text;
}

// Empties a cell down to its first paragraph's properties and puts the text in one run that keeps
// the formatting of the cell's first run.
void WriteWordCell(pugi::xml_node cell, const QString& text) {
    std::vector<pugi::xml_node> paragraphs = Children(cell, "p");
    pugi::xml_node p = paragraphs.empty() ? AddChildElement(cell, "p") : paragraphs.front();
    for (std::size_t i = 1; i < paragraphs.size(); ++i)
        cell.remove_child(paragraphs[i]);
    pugi::xml_node firstRunProperties;
    if (const std::vector<pugi::xml_node> runs = DescendantElements(p, "r"); !runs.empty())
        firstRunProperties = ChildElement(runs.front(), "rPr");
    // The run properties are copied into a document of their own because the loop below removes
    // the run that holds them, after which the handle could no longer be used.
    pugi::xml_document keep;
    if (firstRunProperties)
        keep.append_copy(firstRunProperties);
    for (pugi::xml_node child = p.first_child(); child;) {
        // Taken before the removal, since a removed node can no longer lead to its sibling.
        pugi::xml_node next = child.next_sibling();
        if (!IsElement(child, "pPr"))
            p.remove_child(child);
        child = next;
    }
    // An empty text leaves a paragraph without runs, which is how FitColumns and AddRow blank the
    // cells they have cloned.
    if (text.isEmpty())
        return;
    pugi::xml_node run = AddChildElement(p, "r");
    if (keep.first_child())
        run.append_copy(keep.first_child());
    pugi::xml_node t = AddChildElement(run, "t");
    t.append_attribute("xml:space") = "preserve";
    SetNodeText(t, text);
}

void SetWidth(pugi::xml_node element, long width) {
    pugi::xml_attribute w = AttributeByLocalName(element, "w");
    // A new attribute takes the prefix of its element, so that both are in the same namespace:
    // w:gridCol gets w:w.
    if (!w)
        w = element.append_attribute((PrefixOf(element) + "w").c_str());
    w = std::to_string(width).c_str();
}

void SetCellWidth(pugi::xml_node cell, long width) {
    pugi::xml_node props = ChildElement(cell, "tcPr");
    // The cell properties have to come before the cell's paragraphs, hence the insertion ahead of
    // the first child.
    if (!props)
        props = AddChildElement(cell, "tcPr", cell.first_child());
    pugi::xml_node tcW = ChildElement(props, "tcW");
    if (!tcW)
        tcW = AddChildElement(props, "tcW", props.first_child());
    SetWidth(tcW, width);
    pugi::xml_attribute type = AttributeByLocalName(tcW, "type");
    if (!type)
        type = tcW.append_attribute((PrefixOf(tcW) + "type").c_str());
    // The number is in twentieths of a point. A type left over from the template, such as a
    // percentage, would give it another meaning.
    type = "dxa";
}

// Returns 0 for a missing element, a missing attribute or a value that is no number; FitColumns
// takes that as "no width known".
long ReadWidth(const pugi::xml_node& element) {
    return element ? std::strtol(AttributeByLocalName(element, "w").value(), nullptr, 10) : 0;
}

// One table while it is being filled. The rows vector is kept in step with the XML by AddRow, and
// columns by FitColumns; code that adds rows or cells any other way must update them too.
struct WordTable {
    pugi::xml_node table;
    std::vector<pugi::xml_node> rows;
    int columns = 0;

    // Read from the XML on each call, so cells added by FitColumns are seen. A vector obtained
    // earlier does not grow with the row.
    std::vector<pugi::xml_node> Cells(std::size_t row) const { return Children(rows[row], "tc"); }
};

// Splits the last column's width among n columns, adding n - 1 at the right of every row.
void FitColumns(WordTable& t, std::size_t placeholderRow, int n) {
    // Also keeps a report without shown columns (n = 0) away from the division below.
    if (n <= 1)
        return;
    pugi::xml_node grid = ChildElement(t.table, "tblGrid");
    std::vector<pugi::xml_node> gridColumns =
        grid ? Children(grid, "gridCol") : std::vector<pugi::xml_node>{};
    const std::vector<pugi::xml_node> cells = t.Cells(placeholderRow);
    // The caller has found the placeholder in the table's last column, so the last cell of this
    // row is the placeholder cell itself. Its own width goes first; the grid is asked only when
    // the cell states none.
    long width = ReadWidth(ChildElement(ChildElement(cells.back(), "tcPr"), "tcW"));
    if (width <= 0 && !gridColumns.empty())
        width = ReadWidth(gridColumns.back());
    // Integer division: a width of 5000 among 3 columns gives 1666 each, and the remaining 2 units
    // are dropped. An unknown width of 0 still yields 1.
    const long part = std::max(1L, width / n);
    if (!gridColumns.empty()) {
        SetWidth(gridColumns.back(), part);
        // Each copy goes in right after the same original column. The copies are identical, so
        // their order among themselves does not matter.
        for (int i = 1; i < n; ++i)
            SetWidth(grid.insert_copy_after(gridColumns.back(), gridColumns.back()), part);
    }
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const std::vector<pugi::xml_node> rowCells = t.Cells(r);
        if (rowCells.empty())
            continue;
        // Every row that has cells grows by the same number, header and footer rows included, so
        // that the rows stay aligned. The clone keeps the cell's properties, such as borders and
        // shading, and loses its text.
        pugi::xml_node last = rowCells.back();
        SetCellWidth(last, part);
        for (int i = 1; i < n; ++i) {
            pugi::xml_node added = t.rows[r].insert_copy_after(last, last);
            WriteWordCell(added, QString());
            last = added;
        }
    }
    // WriteRowTexts stops at this count, so it has to be raised before texts are written into the
    // new columns.
    t.columns += n - 1;
}

// Clones the last row with its row and cell properties, then blanks all its cells, including those
// left of the placeholder's column, so that no text is repeated from the row above.
pugi::xml_node AddRow(WordTable& t) {
    pugi::xml_node last = t.rows.back();
    pugi::xml_node row = t.table.insert_copy_after(last, last);
    for (const pugi::xml_node& cell : Children(row, "tc"))
        WriteWordCell(cell, QString());
    // Without this the next call would clone the same row again and the caller could not reach the
    // new one by index.
    t.rows.push_back(row);
    return row;
}

void WriteRowTexts(WordTable& t, std::size_t row, int firstColumn, const std::vector<QString>& texts) {
    const std::vector<pugi::xml_node> cells = t.Cells(row);
    for (std::size_t c = 0; c < texts.size(); ++c) {
        const int column = firstColumn + int(c); // from 1
        // Texts that reach past the table or past a shorter row are dropped: with 4 columns and a
        // first column of 3, the third text would need column 5 and ends the loop.
        if (column > t.columns || column > int(cells.size()))
            break;
        WriteWordCell(cells[std::size_t(column - 1)], texts[c]);
    }
}

} // namespace

bool FillWordTables(pugi::xml_document& document, const ReportContent& content) {
    const std::vector<QString> captions = content.Captions();
    const int shown = int(captions.size());
    bool wrote = false;
    for (const pugi::xml_node& tableNode : DescendantElements(document, "tbl")) {
        WordTable t{tableNode, Children(tableNode, "tr"), 0};
        if (t.rows.empty())
            continue;
        // The column count is the larger of the grid's and the longest row's: merged cells leave a
        // row with fewer cells than the grid, and a table may come without a grid.
        if (pugi::xml_node grid = ChildElement(tableNode, "tblGrid"))
            t.columns = int(Children(grid, "gridCol").size());
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            t.columns = std::max(t.columns, int(t.Cells(r).size()));
        const std::size_t rowCount = t.rows.size();
        for (std::size_t b = 0; b < rowCount; ++b) {
            const std::vector<pugi::xml_node> cells = t.Cells(b);
            for (std::size_t j = 0; j < cells.size(); ++j) {
                const QString text = CellText(cells[j]);
                const bool rows = text == QStringLiteral("{{MT}}");
                if (!rows && text != QStringLiteral("{{MH}}"))
                    continue;
                const int column = int(j) + 1;
                // The comparison also prevents a second split. With {{MH}} in column 2 of a
                // two-column table and 3 captions, the table grows to 4 columns; {{MT}} below it
                // in column 2 is then no longer in the last column and uses the cells already
                // made.
                if (column == t.columns)
                    FitColumns(t, b, shown);
                if (!rows) {
                    WriteRowTexts(t, b, column, captions);
                    wrote = true;
                    break; // the rest of this row is not examined
                }
                // Filling starts in the placeholder's own row and goes on through the template's
                // rows below it before any are added. With 4 rows, {{MT}} in the second and 5 rows
                // to write, the first 3 use existing rows and AddRow makes the other 2.
                std::size_t target = b;
                for (const MeasureTable& table : content.tables)
                    for (const MeasureCells::Row cellsOfRow : table.rows) {
                        if (target >= t.rows.size())
                            AddRow(t);
                        WriteRowTexts(t, target++, column, cellsOfRow.Texts());
                    }
                return true; // {{MT}} ends the pass
            }
        }
    }
    return wrote;
}

// ---- Excel ---------------------------------------------------------------------------------------

std::string ExcelColumnLetters(int column) {
    std::string letters;
    // The letters form a base-26 number without a zero digit, hence the subtraction of 1 in both
    // steps. For 52, 51 % 26 = 25 gives Z and 51 / 26 = 1 gives A, so the result is AZ. Zero or a
    // negative column gives an empty text.
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.insert(letters.begin(), char('A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

bool ParseExcelReference(const std::string& reference, int* column, int* row) {
    std::size_t i = 0;
    long c = 0;
    // Takes at most three capital letters; a fourth one fails the digit check below. "AB12" gives
    // 1, then 1 * 26 + 2 = 28, and row 12.
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3)
        c = c * 26 + (reference[i++] - 'A' + 1);
    if (i == 0 || i == reference.size())
        return false;
    long r = 0;
    for (std::size_t k = i; k < reference.size(); ++k) {
        // The bound is tested before the multiplication, so the row stays at or below 100000009
        // and fits an int.
        if (reference[k] < '0' || reference[k] > '9' || r > 10000000)
            return false;
        r = r * 10 + (reference[k] - '0');
    }
    // Rows count from 1. The outputs are assigned only after this last check, so a failed call
    // leaves them as they were.
    if (r < 1)
        return false;
    *column = int(c);
    *row = int(r);
    return true;
}

std::vector<QString> SharedStringTexts(const pugi::xml_document& sharedStrings) {
    std::vector<QString> texts;
    // Cells refer to these entries by position, so an entry without text must still be added, or
    // the later indexes would shift.
    for (const pugi::xml_node& si : DescendantElements(sharedStrings, "si")) {
        QString text;
        // Rich text is spread over several runs and is joined here. Text inside rPh is a phonetic
        // guide to the characters, not part of the cell's value.
        for (const pugi::xml_node& t : DescendantElements(si, "t"))
            if (!IsElement(t.parent(), "rPh"))
                text += NodeText(t);
        texts.push_back(text);
    }
    return texts;
}

namespace {

// Gives a null node for a sheet without data; walking the children of a null node visits nothing,
// so the readers need no check of their own.
pugi::xml_node SheetData(const pugi::xml_document& sheet) {
    const std::vector<pugi::xml_node> found = DescendantElements(sheet, "sheetData");
    return found.empty() ? pugi::xml_node() : found.front();
}

QString ExcelCellText(const pugi::xml_node& cell, const std::vector<QString>& sharedStrings) {
    const std::string type = AttributeByLocalName(cell, "t").value();
    if (type == "s") {
        const long index = std::strtol(ChildElement(cell, "v").text().get(), nullptr, 10);
        // An index outside the table gives an empty text instead of a read past the end.
        return index >= 0 && std::size_t(index) < sharedStrings.size() ? sharedStrings[std::size_t(index)]
                                                                       : QString();
    }
    if (type == "inlineStr") {
        QString text;
        for (const pugi::xml_node& t : DescendantElements(ChildElement(cell, "is"), "t"))
            text += NodeText(t);
        return text;
    }
    // The stored result of a formula that yields text.
    if (type == "str")
        return NodeText(ChildElement(cell, "v"));
    // Numbers, booleans and errors count as having no text, so they cannot match a placeholder.
    return {};
}

// Row numbers as stored, or counted on from the previous row where the attribute is missing.
template <class Visit> void ForEachRow(const pugi::xml_node& data, Visit visit) {
    int number = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!IsElement(row, "row"))
            continue;
        const long stored = std::strtol(row.attribute("r").value(), nullptr, 10);
        // Rows stored as 5, none, 9 are visited as 5, 6 and 9. The visitor ends the walk by
        // returning false.
        number = stored > 0 ? int(stored) : number + 1;
        if (!visit(row, number))
            return;
    }
}

template <class Visit> void ForEachCell(const pugi::xml_node& row, Visit visit) {
    int number = 0;
    for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (!IsElement(cell, "c"))
            continue;
        int column = 0, r = 0;
        // Only the column of the reference is used; its row part is parsed and ignored. A cell
        // with a missing or unreadable reference follows its predecessor.
        number = ParseExcelReference(cell.attribute("r").value(), &column, &r) ? column : number + 1;
        if (!visit(cell, number))
            return;
    }
}

} // namespace

bool FindExcelPlaceholder(const pugi::xml_document& sheet, const std::vector<QString>& sharedStrings,
                          const QString& placeholder, int* column, int* row) {
    bool found = false;
    ForEachRow(SheetData(sheet), [&](const pugi::xml_node& r, int rowNumber) {
        // Ends the whole search, whereas the column limit below ends only the current row.
        if (rowNumber > 127)
            return false;
        ForEachCell(r, [&](const pugi::xml_node& c, int columnNumber) {
            if (columnNumber > 26)
                return false;
            if (ExcelCellText(c, sharedStrings) == placeholder) {
                *column = columnNumber;
                *row = rowNumber;
                found = true;
                return false;
            }
            return true;
        });
        // Passes a hit in the inner walk on to the outer one, so the first match in row order
        // wins.
        return !found;
    });
    return found;
}

std::vector<QString> ExcelCellTexts(const pugi::xml_document& sheet,
                                    const std::vector<QString>& sharedStrings) {
    std::vector<QString> texts;
    ForEachRow(SheetData(sheet), [&](const pugi::xml_node& r, int) {
        ForEachCell(r, [&](const pugi::xml_node& c, int) {
            // A stored cell without text adds an empty entry; cells absent from the XML add
            // nothing, so positions in the list do not give coordinates.
            texts.push_back(ExcelCellText(c, sharedStrings));
            return true;
        });
        return true;
    });
    return texts;
}

void WriteExcelCell(pugi::xml_document& sheet, int column, int row, const QString& text) {
    pugi::xml_node data = SheetData(sheet);
    if (!data)
        return;
    // The walk stops at the wanted row or at the first one beyond it. With rows 1, 3 and 7 stored
    // and row 5 wanted, before becomes row 7 and the new row goes in between; if neither is found,
    // the row goes at the end. Cells are handled the same way below.
    pugi::xml_node target, before;
    ForEachRow(data, [&](const pugi::xml_node& r, int number) {
        if (number == row)
            target = r;
        else if (number > row)
            before = r;
        return !target && !before;
    });
    if (!target) {
        target = AddChildElement(data, "row", before);
        target.append_attribute("r") = row;
    }
    target.remove_attribute("spans"); // the row may now reach further
    const std::string reference = ExcelColumnLetters(column) + std::to_string(row);
    pugi::xml_node cell, cellBefore;
    ForEachCell(target, [&](const pugi::xml_node& c, int number) {
        if (number == column)
            cell = c;
        else if (number > column)
            cellBefore = c;
        return !cell && !cellBefore;
    });
    if (!cell) {
        cell = AddChildElement(target, "c", cellBefore);
        cell.append_attribute("r") = reference.c_str();
    }
    // Removes the old value and any formula, which would otherwise compete with the text. The
    // cell's attributes stay, and with them its style.
    while (cell.first_child())
        cell.remove_child(cell.first_child());
    pugi::xml_attribute type = cell.attribute("t");
    if (!type)
        type = cell.append_attribute("t");
    type = "inlineStr";
    pugi::xml_node t = AddChildElement(AddChildElement(cell, "is"), "t");
    t.append_attribute("xml:space") = "preserve";
    SetNodeText(t, text);
}

namespace {

// Leading or trailing white space is content only with xml:space="preserve".
bool NeedsSpacePreserved(const QString& text) {
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// The sheet's rows by number, for writing a block without searching the sheet for every cell.
class SheetRows {
public:
    // Indexes the existing rows once. Rows added to the sheet by other code afterwards are not
    // known here.
    explicit SheetRows(pugi::xml_document& sheet) : sheet_(sheet), data_(SheetData(sheet)) {
        ForEachRow(data_, [this](const pugi::xml_node& row, int number) {
            rows_[number] = row;
            return true;
        });
    }
    // Writes a cell; a row the block makes gets its cells appended in order.
    void Write(int column, int row, const QString& text) {
        if (!data_)
            return;
        auto it = rows_.find(row);
        // A row that came with the sheet may already hold cells at or beyond this column, so it
        // takes the searching path. Rows made here skip that search.
        if (it != rows_.end() && !made_.count(row)) {
            WriteExcelCell(sheet_, column, row, text);
            return;
        }
        if (it == rows_.end()) {
            // The first stored row with a higher number is the one to insert before, which keeps
            // the sheet's rows ascending.
            const auto after = rows_.upper_bound(row);
            pugi::xml_node made =
                AddChildElement(data_, "row", after == rows_.end() ? pugi::xml_node() : after->second);
            made.append_attribute("r") = row;
            it = rows_.emplace(row, made).first;
            made_.insert(row);
        }
        // Appended without a look at the cells already there, so for a row made here the caller
        // must go from left to right and write each column once.
        pugi::xml_node cell = AddChildElement(it->second, "c");
        cell.append_attribute("r") = (ExcelColumnLetters(column) + std::to_string(row)).c_str();
        cell.append_attribute("t") = "inlineStr";
        pugi::xml_node t = AddChildElement(AddChildElement(cell, "is"), "t");
        if (NeedsSpacePreserved(text))
            t.append_attribute("xml:space") = "preserve";
        SetNodeText(t, text);
    }

private:
    pugi::xml_document& sheet_;
    pugi::xml_node data_;
    std::map<int, pugi::xml_node> rows_;
    // Numbers of the rows created by Write, which therefore hold only cells it appended.
    std::set<int> made_;
};

} // namespace

bool FillExcelTables(pugi::xml_document& sheet, const std::vector<QString>& sharedStrings,
                     const ReportContent& content) {
    bool wrote = false;
    int column = 0, row = 0;
    const std::vector<QString> captions = content.Captions();
    if (FindExcelPlaceholder(sheet, sharedStrings, QStringLiteral("{{MH}}"), &column, &row)) {
        for (std::size_t c = 0; c < captions.size(); ++c)
            WriteExcelCell(sheet, column + int(c), row, captions[c]);
        wrote = true;
    }
    if (FindExcelPlaceholder(sheet, sharedStrings, QStringLiteral("{{MT}}"), &column, &row)) {
        SheetRows rows(sheet);
        // Counts across all tables, so they follow one another without a gap: tables of 2 and 3
        // rows at row 10 fill rows 10 to 14.
        int k = 0;
        for (const MeasureTable& table : content.tables)
            for (const MeasureCells::Row cells : table.rows) {
                // Goes left to right, as SheetRows::Write needs for the rows it makes.
                for (std::size_t c = 0; c < cells.size(); ++c)
                    rows.Write(column + int(c), row + k, cells[c]);
                ++k;
            }
        wrote = true;
    }
    if (wrote) // the stored extent may no longer hold; it is optional
        for (const pugi::xml_node& dimension : DescendantElements(sheet, "dimension"))
            dimension.parent().remove_child(dimension);
    return wrote;
}
