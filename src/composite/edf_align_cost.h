#pragma once
// The matching cost of alignment: the sum of squared channel differences (each divided by 16)
// between the reference and the candidate mapped through a shift and a scale about the centre,
// on a grid of every second cell (sparser above 2000 cells a side), with the nearest candidate
// cell. Shifts
// beyond an eighth of the frame and scales beyond 5 % are out of range.

#include "composite/edf_worker_pool.h"

#include <cstdint>

constexpr std::int64_t kEdfAlignOutOfRange = std::int64_t(1) << 60;

// Over the frame less a 1/32 border.
std::int64_t ShiftScaleCost(const std::uint32_t* candidate, const std::uint32_t* reference, int width,
                            int height, int dx, int dy, float scale, EdfWorkerPool& workers);
// Over a centred disc, for a candidate whose corners a rotation has wrapped around.
std::int64_t DiscShiftScaleCost(const std::uint32_t* candidate, const std::uint32_t* reference, int width,
                                int height, int dx, int dy, float scale, EdfWorkerPool& workers);
