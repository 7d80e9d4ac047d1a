#pragma once
// The kernel's healing tools measured on real parts and on a table of
// broken sample bodies: each tool runs on a fresh build of the body; the
// kernel's consistency check must stay at 0 where it was 0, no face may be
// lost, and the geometry must stay within the body's tolerance (sampled:
// the edges and vertices after against the edges before, and the images of
// the co-edges' parameter curves against their edges, no farther beyond the
// edges' tolerances than before or than the body's tolerance). Not timed: a
// check, printed as a table.
#include <string>

#include "RealPartData.h"

namespace realparts {

// Runs every healing tool on the part, prints one row per tool and returns
// the rows that broke a check (each named on its row). The tools that take
// a tolerance also run at the coarse one (the sewing rows' tolerance).
int CheckPartHealing(const Part& part, double coarse);
// The same on the broken sample bodies (coarse tolerance 1e-3).
int CheckBrokenBodyHealing();

}  // namespace realparts
