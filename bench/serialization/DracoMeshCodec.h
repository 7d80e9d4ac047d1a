#pragma once
// The peer of the compressed tessellation benchmark: Draco's mesh coder,
// built in where Draco's development package is installed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DracoMeshResult {
  bool available = false;     // Draco is built in and the mesh coded
  int positionBits = 0;       // the quantisation chosen
  std::size_t bytes = 0;      // the encoded size
  double decodeSeconds = 0;   // the best of several decodes
  double largestError = 0;    // of the decoded points
  std::vector<char> encoded;  // the coded mesh, for timing its decode again
};

// Encodes the mesh (points and normals, xyz each; triangles, three point
// indexes each) at the coarsest position quantisation whose largest error,
// measured by error(decoded points, count), is no larger than the error
// given, and times its decode. Not available without Draco.
DracoMeshResult DracoAtError(const std::vector<float>& points, const std::vector<float>& normals,
                             const std::vector<uint32_t>& triangles, double error,
                             double (*measure)(const float* points, std::size_t count));
// The time of one decode of the coded mesh, so that a row can time the peer
// beside its own work in every iteration; -1 when the decode fails or does
// not give the point count expected, 0 without Draco.
double DracoDecodeSeconds(const DracoMeshResult& coded, std::size_t points);
// The time of one read of the file at path (the coded mesh as written by
// the caller) into memory and its decode, the peer of a file load; -1 when
// the read or the decode fails, 0 without Draco.
double DracoFileDecodeSeconds(const std::string& path, std::size_t points);
