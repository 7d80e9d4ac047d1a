#pragma once
// FlipTowardsDelaunay: improves a triangulation of a plane region in place.
// An edge between two triangles is flipped where the far corner of one lies
// inside the other's circumcircle and the two make a convex quadrilateral,
// as the Delaunay triangulation would have it; edges with a triangle on one
// side only bound the region and never flip, so the region and its corners
// stay as they are. The flips stop after the given number (a full Delaunay
// pass can take a square number of them); the queue runs first in, first
// out, so a budget short of that is spread over the whole region.
//
// xy holds two coordinates per vertex; corners three vertex numbers per
// triangle, counter-clockwise. Every step taken is added to steps.
#include <cstdint>
#include <vector>

void FlipTowardsDelaunay(const std::vector<double>& xy, std::vector<uint32_t>& corners, uint64_t flips,
                         uint64_t& steps);
