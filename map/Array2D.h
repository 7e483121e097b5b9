#pragma once

#include <cstddef>
#include <vector>

namespace Map {

// A grid of values stored row after row. Reaching outside it gives a shared dummy element, so a
// light or a reveal that hangs over the screen's edge writes nowhere that matters.
template <typename T> class Array2D {
public:
    void Resize(int columns, int rows, const T& value = T{})
    {
        columns_ = columns > 0 ? columns : 0;
        rows_ = rows > 0 ? rows : 0;
        cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), value);
    }
    void Fill(const T& value)
    {
        for (T& cell : cells_) {
            cell = value;
        }
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Contains(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_;
    }

    T& At(int column, int row)
    {
        if (!Contains(column, row)) {
            dummy_ = T{};
            return dummy_;
        }
        return cells_[Index(column, row)];
    }
    const T& At(int column, int row) const
    {
        if (!Contains(column, row)) {
            dummy_ = T{};
            return dummy_;
        }
        return cells_[Index(column, row)];
    }
    // The first element of a row (the row is Columns() long); null outside the grid.
    T* Row(int row) { return row >= 0 && row < rows_ ? cells_.data() + Index(0, row) : nullptr; }
    const T* Row(int row) const { return row >= 0 && row < rows_ ? cells_.data() + Index(0, row) : nullptr; }

private:
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
            + static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<T> cells_;
    mutable T dummy_{};
};

// Grid size of the darkness and fog layers in 10-pixel cells: one point more than the screen
// holds on each axis plus one, and the column count padded by its own remainder mod 4.
inline int OverlayColumns(int screenWidth)
{
    int columns = screenWidth / 10 + 2;
    return columns + columns % 4;
}
inline int OverlayRows(int screenHeight)
{
    return screenHeight / 10 + 2;
}

} // namespace Map
