#pragma once
// One new workbook with one sheet, written through libxlsxwriter: texts go in as numbers when the
// whole text is one finite number (as the spreadsheet program would type them), else as strings.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;

// The number a cell's text stands for, when the whole text is one finite number.
std::optional<double> CellNumber(std::string_view utf8);
// The characters of a UTF-8 text, as a column width counts them.
qsizetype Utf8Length(std::string_view utf8);

class XlsxSheet {
public:
    explicit XlsxSheet(const QString& path);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    bool opened() const { return book_ != nullptr; }
    // Row and column from 0; an empty text leaves the cell empty.
    void Write(int row, int column, QStringView text);
    // The same for a text in UTF-8; `terminated` holds its bytes followed by a NUL.
    void Write(int row, int column, const char* terminated, std::string_view utf8);
    void WriteText(int row, int column, QStringView text);
    void SetColumnWidth(int column, double width);
    // Writes the file; false with `why` naming the path.
    bool Close(QString* why);

private:
    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::string buffer_; // one UTF-8 buffer for every cell
};
