/*
 * Implements the row-major matrix. Every factory goes through matrixWithRows, so a size of 0 or
 * more than kMaxElements elements gives null, and every operation returns a new matrix rather than
 * changing its own. matrixWithMatrix drops one row and one column. determinant uses it for
 * cofactor expansion along row 0, and inverse uses it to build the cofactors divided by the
 * determinant, then transposes them. Every element is reached through index (row × columns +
 * column), so at, multiply and transpose share one layout.
 */
#include "tools/plumbbob/Matrix.h"

#include <cstdio>

namespace {

bool sizeAllowed(std::uint32_t rows, std::uint32_t columns) {
    // Computed in 64 bits: two 32-bit sizes cannot overflow it.
    const std::uint64_t count = std::uint64_t(rows) * columns;
    // Both sizes must be nonzero. For example, 1024 × 1024 is exactly 2^20 and is allowed, while
    // 1025 × 1024 is refused.
    return rows > 0 && columns > 0 && count <= Matrix::kMaxElements;
}

} // namespace

Matrix::Matrix(std::uint32_t rows, std::uint32_t columns)
    : mRows(rows), mColumns(columns), mElements(std::size_t(rows) * columns, 0.0) {}

std::shared_ptr<Matrix> Matrix::matrixWithRows(std::uint32_t rows, std::uint32_t columns) {
    if (!sizeAllowed(rows, columns))
        return nullptr;
    return std::make_shared<Matrix>(rows, columns);
}

std::shared_ptr<Matrix> Matrix::matrixWithElements(const double* elements, std::uint32_t rows,
                                                   std::uint32_t columns) {
    if (!elements)
        return nullptr;
    auto m = matrixWithRows(rows, columns);
    // Reads exactly rows × columns doubles from elements, so the caller must supply that many.
    if (m)
        m->mElements.assign(elements, elements + m->mElements.size());
    return m;
}

std::shared_ptr<Matrix> Matrix::matrixWithMatrix(const Matrix& source, std::uint32_t row,
                                                 std::uint32_t column) {
    if (row >= source.mRows || column >= source.mColumns)
        return nullptr;
    // A source with one row or one column asks for a size of 0 here, so matrixWithRows gives null.
    auto m = matrixWithRows(source.mRows - 1, source.mColumns - 1);
    if (!m)
        return nullptr;
    // k walks the minor in row-major order. For example, removing (0,1) from a 3×3 matrix fills k
    // = 0..3 from (1,0), (1,2), (2,0) and (2,2).
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < source.mRows; ++i) {
        if (i == row)
            continue;
        for (std::uint32_t j = 0; j < source.mColumns; ++j)
            if (j != column)
                m->mElements[k++] = source.at(i, j);
    }
    return m;
}

std::shared_ptr<Matrix> Matrix::identityMatrixWithSize(std::uint32_t size) {
    auto m = matrixWithRows(size, size);
    if (m)
        for (std::uint32_t i = 0; i < size; ++i)
            m->mElements[m->index(i, i)] = 1.0;
    return m;
}

std::shared_ptr<Matrix> Matrix::multiply(const Matrix& other) const {
    if (mColumns != other.mRows)
        return nullptr;
    auto m = matrixWithRows(mRows, other.mColumns);
    if (!m)
        return nullptr;
    for (std::uint32_t i = 0; i < mRows; ++i)
        for (std::uint32_t j = 0; j < other.mColumns; ++j) {
            double sum = 0;
            for (std::uint32_t k = 0; k < mColumns; ++k)
                sum += at(i, k) * other.at(k, j);
            m->mElements[m->index(i, j)] = sum;
        }
    return m;
}

double Matrix::determinant() const {
    if (!isSquareMatrix() || mRows == 0)
        return 0;
    if (mRows == 1)
        return mElements[0];
    // Row-major [a b; c d] gives ad − bc.
    if (mRows == 2)
        return mElements[0] * mElements[3] - mElements[1] * mElements[2];
    // Larger sizes recurse over n minors of size n−1, so the work grows factorially with n. The
    // signs alternate +, −, + along row 0.
    double sum = 0;
    for (std::uint32_t j = 0; j < mColumns; ++j) {
        const auto minor = matrixWithMatrix(*this, 0, j);
        const double sign = j % 2 == 0 ? 1.0 : -1.0;
        sum += sign * at(0, j) * (minor ? minor->determinant() : 0.0);
    }
    return sum;
}

std::shared_ptr<Matrix> Matrix::inverse() const {
    const double d = determinant();
    // The test is for exactly zero, so a nearly singular matrix still inverts, with large
    // elements.
    if (d == 0)
        return nullptr;
    // A 1×1 matrix has no minor, so its inverse is 1/d directly: {4} gives {0.25}.
    if (mRows == 1) {
        const double e = 1 / d;
        return matrixWithElements(&e, 1, 1);
    }
    auto cofactors = matrixWithRows(mRows, mColumns);
    if (!cofactors)
        return nullptr;
    for (std::uint32_t i = 0; i < mRows; ++i)
        for (std::uint32_t j = 0; j < mColumns; ++j) {
            const auto minor = matrixWithMatrix(*this, i, j);
            const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
            // Each cofactor is already divided by d, so transposing these cofactors gives the
            // inverse.
            cofactors->mElements[index(i, j)] = sign * (minor ? minor->determinant() : 0.0) / d;
        }
    return cofactors->transpose();
}

std::shared_ptr<Matrix> Matrix::transpose() const {
    auto m = matrixWithRows(mColumns, mRows);
    if (m)
        for (std::uint32_t i = 0; i < mRows; ++i)
            for (std::uint32_t j = 0; j < mColumns; ++j)
                m->mElements[m->index(j, i)] = at(i, j);
    return m;
}

std::string Matrix::description() const {
    std::string text = "{";
    char number[32];
    for (std::uint32_t i = 0; i < mRows; ++i) {
        if (i > 0)
            text += ",\n";
        text += "{";
        for (std::uint32_t j = 0; j < mColumns; ++j) {
            if (j > 0)
                text += ",";
            // %g keeps six significant digits, so 1/3 prints as 0.333333. The longest %g double
            // fits the 32-byte buffer.
            std::snprintf(number, sizeof number, "%g", at(i, j));
            text += number;
        }
        text += "}";
    }
    return text + "}";
}
