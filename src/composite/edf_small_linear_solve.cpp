/*
 * Reduces the system to upper triangular form, then finds the unknowns from the last to the first.
 */
#include "composite/edf_small_linear_solve.h"

#include <cmath>
#include <utility>

bool EdfSolveSmall(double M[kEdfMaxUnknowns][kEdfMaxUnknowns], double v[kEdfMaxUnknowns], int n,
                   double x[kEdfMaxUnknowns]) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(M[r][col]) > std::abs(M[pivot][col]))
                pivot = r;
        // The pivot is the largest entry left in the column, so zero here means no row can supply
        // one; x has not been written yet.
        if (M[pivot][col] == 0.0)
            return false;
        std::swap(M[col], M[pivot]);
        std::swap(v[col], v[pivot]);
        for (int r = col + 1; r < n; ++r) {
            const double f = M[r][col] / M[col][col];
            for (int c = col; c < n; ++c)
                M[r][c] -= f * M[col][c];
            v[r] -= f * v[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double sum = v[r];
        for (int c = r + 1; c < n; ++c)
            sum -= M[r][c] * x[c];
        x[r] = sum / M[r][r];
    }
    return true;
}
