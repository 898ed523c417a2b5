#pragma once
// The cell texts of a collected measurement table, kept together: one UTF-8 buffer holds every cell,
// each followed by a NUL (a cell goes to a C library as it is), and the offsets say where each cell
// and each row starts. Ten thousand rows of 25 short cells are three blocks instead of a quarter of
// a million strings, and an export reads them front to back.

#include <QString>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Walks the rows of a table or the cells of a row by index.
template <typename Owner> class IndexIterator {
public:
    IndexIterator(const Owner* owner, std::size_t at) : owner_(owner), at_(at) {}
    auto operator*() const { return (*owner_)[at_]; }
    IndexIterator& operator++() {
        ++at_;
        return *this;
    }
    bool operator==(const IndexIterator& other) const { return at_ == other.at_; }

private:
    const Owner* owner_;
    std::size_t at_;
};

class MeasureCells {
public:
    // One row's cells; valid while its table is unchanged.
    class Row {
    public:
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        std::string_view Utf8(std::size_t column) const {
            const std::size_t cell = first_ + column;
            const std::size_t at = cells_->cellStart_[cell];
            return {cells_->text_.data() + at, cells_->cellStart_[cell + 1] - at - 1};
        }
        // The same bytes, followed by a NUL.
        const char* CString(std::size_t column) const {
            return cells_->text_.data() + cells_->cellStart_[first_ + column];
        }
        QString operator[](std::size_t column) const { return QString::fromUtf8(Utf8(column)); }
        std::vector<QString> Texts() const;
        // Every cell's bytes with their NULs, in order.
        std::string_view Bytes() const { return bytes_; }
        // Whether some text of the table holds a NUL of its own (then a NUL in Bytes() does not
        // always end a cell).
        bool TextsHoldNul() const { return cells_->textsHoldNul_; }

        IndexIterator<Row> begin() const { return {this, 0}; }
        IndexIterator<Row> end() const { return {this, count_}; }

    private:
        friend class MeasureCells;
        Row(const MeasureCells* cells, std::size_t first, std::size_t count, std::string_view bytes)
            : cells_(cells), first_(first), count_(count), bytes_(bytes) {}
        const MeasureCells* cells_;
        std::size_t first_; // the index of the row's first cell
        std::size_t count_;
        std::string_view bytes_;
    };

    MeasureCells() = default;
    MeasureCells(std::initializer_list<std::vector<QString>> rows);

    std::size_t size() const { return rowFirst_.size() - 1; }
    bool empty() const { return size() == 0; }
    Row operator[](std::size_t row) const {
        const std::size_t from = rowByte_[row];
        return {this, rowFirst_[row], rowFirst_[row + 1] - rowFirst_[row],
                std::string_view(text_.data() + from, rowByte_[row + 1] - from)};
    }
    IndexIterator<MeasureCells> begin() const { return {this, 0}; }
    IndexIterator<MeasureCells> end() const { return {this, size()}; }

    void reserve(std::size_t rows, std::size_t cellsPerRow, std::size_t bytesPerCell = 8);
    void push_back(const std::vector<QString>& cells);
    void clear();
    // Appends `more`'s rows.
    void Append(const MeasureCells& more);
    // The table without the columns whose flag is set (rows shorter than a column keep what they
    // have).
    MeasureCells WithoutColumns(const std::vector<bool>& dropped) const;
    // The bytes the texts and offsets take.
    std::size_t MemoryBytes() const;

private:
    void AddCell(std::string_view utf8);
    void EndRow();

    std::string text_;
    std::vector<std::size_t> cellStart_{0}; // per cell and one past the last
    std::vector<std::size_t> rowFirst_{0};  // per row and one past the last
    // Where each row's bytes start, and one past the last: an export reading rows whole needs
    // no cell offsets.
    std::vector<std::size_t> rowByte_{0};
    bool textsHoldNul_ = false;
};
