#pragma once
// Small dense linear systems (up to six unknowns: the normal equations of the registration's fits)
// by Gaussian elimination with partial pivoting. cv::solve would go through LAPACK, whose code
// (about a megabyte resident) a small job would map in for these alone.

inline constexpr int kEdfMaxUnknowns = 6;

// Solves the n x n system M x = v (n <= kEdfMaxUnknowns); M and v are worked in place. False, and x
// left alone, when M is singular.
bool EdfSolveSmall(double M[kEdfMaxUnknowns][kEdfMaxUnknowns], double v[kEdfMaxUnknowns], int n,
                   double x[kEdfMaxUnknowns]);
