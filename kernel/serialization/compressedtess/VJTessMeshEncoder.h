#pragma once
// EncodeTessMesh: the traversal encoder of the compressed tessellation
// writer. It visits every triangle of the mesh once, in an order that the
// reader rebuilds from the stream alone (components from the lowest
// uncoded triangle, then depth first over gate edges), and produces the
// vertex residuals (predicted from coded vertices, snapped to the
// tolerance grid, closed loop: every vertex moves to its rebuilt
// position), the gate symbols, face indices, vertex references, normal
// bits and codes (or orientation bits), colours, styles and texture data.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedbrep/QmVJBitBuffer.h"
#include "serialization/compressedtess/PrcPt.h"

class VJTessMesh;

struct VJTessEncoding {
  std::vector<PrcPt> points;               // residual of every new vertex
  std::vector<uint8_t> referenceFlags;     // 1: a vertex coded before
  std::vector<int32_t> references;         // coding index of each reference
  std::vector<int8_t> gateSymbols;
  std::vector<int32_t> faceIndices;
  std::vector<uint8_t> normalBits;
  std::vector<uint16_t> normalCodes;
  std::vector<uint8_t> orientationBits;
  std::vector<int8_t> colourBytes;
  std::vector<uint16_t> triangleStyles;
  // Texture block.
  QmVJBitBuffer texReuse;
  std::vector<uint32_t> texReused;
  std::vector<double> texValues;
  int32_t largestFace = -1;
};

// 0, or -1 when a gate lacks a triangle, a frame or normal cannot be built
// or the mesh is not what the adjacency says.
QM_KERNEL_API int32_t EncodeTessMesh(VJTessMesh& mesh, bool recalculateNormals, double tolerance, PrcPt origin,
                                     VJTessEncoding& out);
