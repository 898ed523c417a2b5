/*
 * Wraps one libxlsxwriter workbook from creation to closing. Cell texts pass through a shared
 * UTF-8 buffer and a number test that decides the cell's type. Callers check `opened()` before
 * writing, since the writing methods use the sheet pointer unchecked, and write nothing after
 * `Close`.
 */
#include "measure/panes/xlsx_sheet.h"

#include "measure/panes/utf8_text.h"

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>

std::optional<double> CellNumber(std::string_view utf8) {
    double value = 0;
    const char* end = utf8.data() + utf8.size();
    // `from_chars` ignores the locale and stops at the first character that does not fit. "12.5"
    // and "1e3" are numbers; "12.5 mm" and "1,5" leave a rest and stay text.
    const auto [at, error] = std::from_chars(utf8.data(), end, value, std::chars_format::general);
    // "inf" and "nan" parse successfully, so they need the separate finite test.
    if (error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

XlsxSheet::XlsxSheet(const QString& path) : path_(path) {
    const QByteArray name = path.toUtf8();
    book_ = workbook_new(name.constData());
    if (book_)
        sheet_ = workbook_add_worksheet(book_, nullptr);
}

XlsxSheet::~XlsxSheet() {
    // Covers a sheet dropped without `Close`; any error is lost here.
    if (book_)
        workbook_close(book_);
}

qsizetype Utf8Length(std::string_view utf8) {
    qsizetype characters = 0;
    // Skips continuation bytes (binary 10xxxxxx): "µm" has 3 bytes and counts as 2.
    for (char byte : utf8)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return characters;
}

void XlsxSheet::Write(int row, int column, QStringView text) {
    if (text.isEmpty())
        return;
    buffer_.clear();
    AppendUtf8(buffer_, text);
    Write(row, column, buffer_.c_str(), buffer_);
}

void XlsxSheet::Write(int row, int column, const char* terminated, std::string_view utf8) {
    if (utf8.empty())
        return;
    if (const auto number = CellNumber(utf8))
        worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), *number, nullptr);
    else
        worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), terminated, nullptr);
}

// No number test here, so a caption such as "100" stays text.
void XlsxSheet::WriteText(int row, int column, QStringView text) {
    buffer_.clear();
    AppendUtf8(buffer_, text);
    worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), buffer_.c_str(), nullptr);
}

void XlsxSheet::SetColumnWidth(int column, double width) {
    worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr);
}

bool XlsxSheet::Close(QString* why) {
    if (!book_) {
        if (why)
            *why = path_;
        return false;
    }
    const lxw_error error = workbook_close(book_);
    // `workbook_close` frees the workbook even when it fails, so the pointer is cleared to keep
    // the destructor from closing it again.
    book_ = nullptr;
    if (error == LXW_NO_ERROR)
        return true;
    if (why)
        *why = QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(lxw_strerror(error)));
    return false;
}
