/*
 * Fills the shared text buffer with its offset lists and copies rows between tables. Cells are
 * appended first and their row is closed afterwards, so the last entry of an offset list is the
 * end of what is stored and the start of what comes next. Adding cells can move the buffer, which
 * ends the use of row views taken before.
 */
#include "measure/panes/measure_cells.h"

#include "measure/panes/utf8_text.h"

#include <cstring>

std::vector<QString> MeasureCells::Row::Texts() const {
    std::vector<QString> texts;
    texts.reserve(count_);
    for (std::size_t c = 0; c < count_; ++c)
        texts.push_back((*this)[c]);
    return texts;
}

MeasureCells::MeasureCells(std::initializer_list<std::vector<QString>> rows) {
    for (const std::vector<QString>& row : rows)
        push_back(row);
}

void MeasureCells::reserve(std::size_t rows, std::size_t cellsPerRow, std::size_t bytesPerCell) {
    rowFirst_.reserve(rows + 1);
    rowByte_.reserve(rows + 1);
    cellStart_.reserve(rows * cellsPerRow + 1);
    text_.reserve(rows * cellsPerRow * (bytesPerCell + 1));
}

void MeasureCells::AddCell(std::string_view utf8) {
    textsHoldNul_ = textsHoldNul_ || utf8.find('\0') != std::string_view::npos;
    text_.append(utf8);
    text_.push_back('\0');
    // Cells "ab" and "" take four bytes and give the starts 0, 3, 4. A length is the next start
    // less this one less 1 for the NUL: here 2 and 0.
    cellStart_.push_back(text_.size());
}

void MeasureCells::EndRow() {
    rowFirst_.push_back(cellStart_.size() - 1);
    rowByte_.push_back(text_.size());
}

void MeasureCells::push_back(const std::vector<QString>& cells) {
    for (const QString& cell : cells) {
        const std::size_t at = text_.size();
        AppendUtf8(text_, cell);
        textsHoldNul_ = textsHoldNul_ || std::memchr(text_.data() + at, 0, text_.size() - at) != nullptr;
        text_.push_back('\0');
        cellStart_.push_back(text_.size());
    }
    EndRow();
}

void MeasureCells::clear() {
    text_.clear();
    textsHoldNul_ = false;
    // The leading zero must stay in the lists, since size() takes 1 off the row list's length.
    cellStart_.assign(1, 0);
    rowFirst_.assign(1, 0);
    rowByte_.assign(1, 0);
}

void MeasureCells::Append(const MeasureCells& more) {
    for (const Row row : more) {
        for (std::size_t c = 0; c < row.size(); ++c)
            AddCell(row.Utf8(c));
        EndRow();
    }
}

MeasureCells MeasureCells::WithoutColumns(const std::vector<bool>& dropped) const {
    MeasureCells kept;
    kept.reserve(size(), 0);
    kept.text_.reserve(text_.size());
    kept.cellStart_.reserve(cellStart_.size());
    for (const Row row : *this) {
        for (std::size_t c = 0; c < row.size(); ++c)
            if (c >= dropped.size() || !dropped[c])
                kept.AddCell(row.Utf8(c));
        // A row that lost all its cells is still closed, so row numbers stay the same as in the
        // source table.
        kept.EndRow();
    }
    return kept;
}

std::size_t MeasureCells::MemoryBytes() const {
    return text_.capacity() +
           (cellStart_.capacity() + rowFirst_.capacity() + rowByte_.capacity()) * sizeof(std::size_t);
}
