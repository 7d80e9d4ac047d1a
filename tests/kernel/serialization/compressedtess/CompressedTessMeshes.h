#pragma once
// Meshes and checks shared by the compressed tessellation tests: a UV
// sphere tessellation, a write and read through memory, and the comparison
// of a decoded tessellation with its source.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "tessellation/Qm3DTessData.h"

namespace vjtesstest {

// The coder's settings of the test's thread (tolerances, normal angle width), which
// every write and read changes: saved and given back around each test.
class CoderState : public ::testing::Test {
 protected:
  CoderState();
  ~CoderState() override;

 private:
  double m_dEpsilon, m_dHundredth, m_dBase, m_dTenth, m_dShared;
  uint32_t m_uiAngleBits;
};

inline constexpr uint32_t kStreamVersion = 8137;

// A sphere of the given radius with one normal per point (radial), split
// in stacks x slices quads of two triangles, poles as fans: one face
// record of plain triangles.
void MakeSphere(QmCstPtr<Qm3DTessData>& out, double radius, uint32_t stacks, uint32_t slices);

// Writes tess compressed into memory and reads it back into decoded:
// the writer's result (1 written); read receives the reader's result.
int32_t RoundTrip(Qm3DTessData& tess, QmCompressedTessParameters& parameters, QmCstPtr<Qm3DTessData>& decoded,
                  int32_t* read, std::vector<uint8_t>* bytes = nullptr);

struct Comparison {
  uint32_t sourceTriangles = 0;   // non-degenerate
  uint32_t decodedTriangles = 0;
  bool sameTriangles = false;     // unoriented, through the nearest-point match
  double worstDistance = 0.0;     // decoded point to its source point
  double worstNormalAngle = 0.0;  // decoded corner normal to the source corner normal
  double worstTexture = 0.0;
  bool sameColours = true;
  uint32_t matchedPoints = 0;     // distinct source points matched
};
// Matches every decoded point to the nearest source point (a grid of cell
// size tolerance) and compares triangles, normals, texture coordinates and
// colours corner by corner.
Comparison Compare(Qm3DTessData& source, Qm3DTessData& decoded, double tolerance, bool compareNormals);

// The decoded triangles whose corners, in the order of their index entries,
// turn against their corner normals (the reader orders each triangle's
// corners so that they turn about the sum of its corner normals); checked
// receives the triangles of the plain triangle records it looked at.
uint32_t TrianglesWoundAgainstTheirNormals(Qm3DTessData& tess, uint32_t* checked);

// A hand-made compressed tessellation (its content, without the type
// code): tolerance 0.5, origin (8, 0, 0) from version 7031 on, the corner
// events (flags) with the references given, new vertex i at the residual
// (3i + 1, 3i + 2, 3i + 3), one gate symbol per triangle, every triangle in
// face `face` with orientation bit 0 and normals recalculated, every
// section in the plain form. behaviours > 0 adds that many behaviour bytes.
struct HandMadeStream {
  std::vector<int> flags;
  std::vector<int32_t> references;  // three at most
  std::vector<char> symbols = {0};
  uint32_t version = kStreamVersion;
  uint16_t style = 0;
  int32_t face = 0;
  uint32_t behaviours = 0;

  std::vector<uint8_t> Bytes() const;
};

}  // namespace vjtesstest
