#pragma once
// The number of face entries a compressed tessellation may name. The
// face count is the largest face index + 1, and the reader sizes its
// per-face arrays and the tessellation's face records by it, so a count
// must be carried by the data: either it stays within the triangles plus
// a fixed number of records without triangles (the faces of a body that
// did not tessellate), or the stream holds an entry per face in one of its
// per-face sections (flat flags, colour, style or texture flags, behaviour
// bytes). The writer refuses, before anything is written, a tessellation
// its reader would refuse by this rule, so such a tessellation goes out in
// the plain form.
#include <cstdint>

// Face records without triangles that a stream may name beyond its
// triangles when no per-face section lists them.
inline constexpr uint64_t kVJFreeFaceRecords = 65536;

// faces: largest face index + 1; triangles: the coded triangles;
// perFaceEntries: the longest per-face section the stream holds.
inline bool IsVJFaceCountHeld(uint64_t faces, uint64_t triangles, uint64_t perFaceEntries) {
  return faces <= triangles + kVJFreeFaceRecords || faces <= perFaceEntries;
}
