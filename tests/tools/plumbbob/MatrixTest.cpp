// The matrix type with worked numbers.

#include <gtest/gtest.h>

#include <limits>

#include "tools/plumbbob/Matrix.h"

namespace {

std::shared_ptr<Matrix> make(std::initializer_list<double> values, std::uint32_t rows,
                             std::uint32_t columns) {
    const std::vector<double> v(values);
    return Matrix::matrixWithElements(v.data(), rows, columns);
}

void expectElements(const std::shared_ptr<Matrix>& m, std::initializer_list<double> expected) {
    ASSERT_TRUE(m);
    ASSERT_EQ(std::size_t(m->rows()) * m->columns(), expected.size());
    std::size_t i = 0;
    for (double e : expected)
        EXPECT_NEAR(m->elements()[i++], e, 1e-12) << "element " << i - 1;
}

TEST(MatrixTest, ProductDeterminantInverseTranspose) {
    // Elements run row by row: [[1, 2], [3, 4]] times the column (5, 6) is 1·5 + 2·6 = 17 and 3·5
    // + 4·6 = 39. A 2 × 3 times a 2 × 3 has mismatched inner sizes and gives null.
    expectElements(make({1, 2, 3, 4}, 2, 2)->multiply(*make({5, 6}, 2, 1)), {17, 39});
    EXPECT_FALSE(make({1, 2, 3, 4, 5, 6}, 2, 3)->multiply(*make({1, 2, 3, 4, 5, 6}, 2, 3)));

    // Expanding along the first row gives 2·(3·2 − 2·1) + 1·(1·1 − 3·1) = 8 − 2 = 6, and a
    // non-square matrix reports 0.
    EXPECT_DOUBLE_EQ(make({2, 0, 1, 1, 3, 2, 1, 1, 2}, 3, 3)->determinant(), 6);
    EXPECT_DOUBLE_EQ(make({1, 2, 3, 4, 5, 6}, 2, 3)->determinant(), 0);
    EXPECT_DOUBLE_EQ(Matrix::identityMatrixWithSize(4)->determinant(), 1);

    // The 2 × 2 inverse is the swapped, negated matrix over its determinant 4·6 − 7·2 = 10. [[1,
    // 2], [2, 4]] has determinant 0 and gives null.
    expectElements(make({4, 7, 2, 6}, 2, 2)->inverse(), {0.6, -0.7, -0.2, 0.4});
    EXPECT_FALSE(make({1, 2, 2, 4}, 2, 2)->inverse());
    expectElements(make({5}, 1, 1)->inverse(), {0.2});
    // A 3 × 3 inverse times the matrix is the identity.
    const auto a = make({2, 0, 1, 1, 3, 2, 1, 1, 2}, 3, 3);
    expectElements(a->multiply(*a->inverse()), {1, 0, 0, 0, 1, 0, 0, 0, 1});

    const auto column = make({1, 2, 3, 4}, 1, 4)->transpose();
    ASSERT_TRUE(column);
    EXPECT_EQ(column->rows(), 4u);
    EXPECT_EQ(column->columns(), 1u);
    expectElements(column, {1, 2, 3, 4});
}

TEST(MatrixTest, RefusedSizesAndMinors) {
    EXPECT_FALSE(Matrix::matrixWithRows(0, 3));
    EXPECT_FALSE(Matrix::identityMatrixWithSize(0));
    // Sizes whose product would overflow 32 bits, or fill memory, are refused.
    EXPECT_FALSE(Matrix::matrixWithRows(1u << 16, 1u << 16));
    EXPECT_FALSE(Matrix::matrixWithRows(std::numeric_limits<std::uint32_t>::max(), 2));
    EXPECT_TRUE(Matrix::matrixWithRows(1024, 1024));

    const auto a = make({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3);
    // matrixWithMatrix drops the given row and column, so dropping the middle row and column of 1
    // to 9 leaves the four corners. A 1 × 2 source would be left with no rows.
    expectElements(Matrix::matrixWithMatrix(*a, 1, 1), {1, 3, 7, 9});
    expectElements(Matrix::matrixWithMatrix(*a, 0, 2), {4, 5, 7, 8});
    // A row or column outside the source gives no minor.
    EXPECT_FALSE(Matrix::matrixWithMatrix(*a, 3, 0));
    EXPECT_FALSE(Matrix::matrixWithMatrix(*a, 0, 3));
    EXPECT_FALSE(Matrix::matrixWithMatrix(*make({1, 2}, 1, 2), 0, 0));
}

TEST(MatrixTest, TextForm) {
    // Rows are braced, elements are comma-separated, and rows are joined by a comma and a newline.
    EXPECT_EQ(Matrix::identityMatrixWithSize(2)->description(), "{{1,0},\n{0,1}}");
    EXPECT_EQ(make({2.5}, 1, 1)->description(), "{{2.5}}");
}

} // namespace
