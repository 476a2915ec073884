#pragma once
// A small dense matrix of doubles, row-major: the plumb bob keeps its calibration as a 4-by-4 one and
// multiplies each sample's homogeneous row vector [x y z 1] by it. A matrix has at least one row and
// one column and never changes its shape; the operations that cannot give a matrix give null.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Matrix {
public:
    // More elements than this are refused: no caller needs them, and the size of the element array
    // is then always representable.
    static constexpr std::size_t kMaxElements = std::size_t(1) << 20;

    // Null when a size is 0 or the matrix would exceed kMaxElements.
    static std::shared_ptr<Matrix> matrixWithRows(std::uint32_t rows, std::uint32_t columns);
    // Copies rows × columns doubles, row-major; null as above or without elements.
    static std::shared_ptr<Matrix> matrixWithElements(const double* elements, std::uint32_t rows,
                                                      std::uint32_t columns);
    // The minor without one row and one column. Null when the row or the column lies outside the
    // source, or the source has a single row or column (the minor would be empty).
    static std::shared_ptr<Matrix> matrixWithMatrix(const Matrix& source, std::uint32_t row,
                                                    std::uint32_t column);
    static std::shared_ptr<Matrix> identityMatrixWithSize(std::uint32_t size);

    std::uint32_t rows() const { return mRows; }
    std::uint32_t columns() const { return mColumns; }
    const double* elements() const { return mElements.data(); }
    double* elements() { return mElements.data(); }
    double at(std::uint32_t row, std::uint32_t column) const { return mElements[index(row, column)]; }
    bool isSquareMatrix() const { return mRows == mColumns; }

    // self × other; null when the columns of self differ from the rows of other.
    std::shared_ptr<Matrix> multiply(const Matrix& other) const;
    // 0 for a matrix that is not square; cofactor expansion along the first row.
    double determinant() const;
    // Null when the determinant is 0 (every matrix that is not square).
    std::shared_ptr<Matrix> inverse() const;
    std::shared_ptr<Matrix> transpose() const;
    // "{{1,0},\n{0,1}}": rows in braces, elements in %g form.
    std::string description() const;

    Matrix(std::uint32_t rows, std::uint32_t columns);

private:
    std::size_t index(std::uint32_t row, std::uint32_t column) const {
        return std::size_t(row) * mColumns + column;
    }

    std::uint32_t mRows;
    std::uint32_t mColumns;
    std::vector<double> mElements;
};
