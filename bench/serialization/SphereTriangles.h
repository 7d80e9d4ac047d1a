#pragma once
// The triangles of a sphere of stacks x slices points as the benchmarks
// number them: the north pole 0, then stacks - 1 rings of slices points
// from north to south, then the south pole; three point numbers a
// triangle, counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

inline std::vector<uint32_t> SphereTriangles(uint32_t stacks, uint32_t slices) {
  const uint32_t south = 1 + (stacks - 1) * slices;
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * slices + j % slices; };
  std::vector<uint32_t> t;
  for (uint32_t j = 0; j < slices; ++j) t.insert(t.end(), {0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      t.insert(t.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      t.insert(t.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  for (uint32_t j = 0; j < slices; ++j) t.insert(t.end(), {south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
  return t;
}
