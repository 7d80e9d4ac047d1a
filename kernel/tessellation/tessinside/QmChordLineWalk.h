#pragma once
// QmChordLineWalk: the walk that spaces the chord criterion's lines of one
// direction (QmChordCriterionLines.h) between two lines it must keep. The
// direction's sample nodes cut it into node intervals, each with the
// length it allows an interval between lines by its own bend and turn;
// from the first line each step is as long as the shortest length allowed
// over the node intervals it spans lets it be, those lengths scaled.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

// Most lines a direction (beyond them the grid's own bound is passed).
inline constexpr size_t kMostChordLines = 4096;

// The fewest lines over [from, to] walked so: their count (intervals), or
// SIZE_MAX past kMostChordLines. With out, the inner lines are appended. A
// count past limit stops the walk: limit + 1 is answered. nodes: ascending,
// one more than allowed (the lengths of the node intervals, positive or
// infinite: no bound); first: the node interval that holds from; from
// below to, both within the nodes; scale positive.
// A step from a in node interval i ends in the first interval k from i on
// that the reach, a + scale * (the shortest length allowed of i to k), does
// not pass (the end of k, or to), at the reach; at to when there is none.
// A step that does not move a ends the walk.
QM_KERNEL_API size_t WalkChordLines(const std::vector<double>& nodes, const std::vector<double>& allowed, size_t first,
                                    double from, double to, double scale, std::vector<double>* out,
                                    size_t limit = SIZE_MAX);
