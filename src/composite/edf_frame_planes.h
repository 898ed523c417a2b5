#pragma once
// Conversion between 24-bit bottom-up pixel rows and frame planes (edf_cells.h), and the mirrored
// margin around the frame: filters near the frame's edge see its picture continued rather than a
// cliff, and the cells say that they lie outside.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_plane_pool.h"

#include <cstddef>
#include <cstdint>

// Stores the frame's rows in its place in the plane, every cell marked as frame picture.
void PackFrameRows(const std::uint8_t* rows, const EdfFrameGeometry& frame, std::uint32_t* cells);
// Writes the frame's place in the plane out as rows.
void UnpackFrameRows(const std::uint32_t* cells, const EdfFrameGeometry& frame, std::uint8_t* rows);
void MirrorPlaneMargins(std::uint32_t* cells, const EdfFrameGeometry& frame);
// MirrorPlaneMargins on a plane of the pool.
void MirrorFramePlaneMargins(EdfPlanePool& planes, int id, const EdfFrameGeometry& frame);
// Copies the colour of every cell, each marked as frame picture.
void CopyAsFramePlane(const std::uint32_t* source, std::uint32_t* target, std::size_t cells);
