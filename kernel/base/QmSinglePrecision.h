#pragma once
// A double rounded to the single-precision value a stream or a point pool
// stores for it. One value a call, kept out of line: GCC 12's vectoriser
// pairs neighbouring narrowing and widening conversions ((double)(float)x
// written for two coordinates side by side) into vector conversions, and a
// later pass folds the pair away as if it did nothing, so at -O2 the values
// come out unrounded. Code whose result must not depend on the optimiser
// (an encoder and its reader rebuilding points alike, release and debug
// builds computing the same normal) rounds through this.
[[gnu::noinline]] inline double QmSinglePrecision(double v) { return static_cast<double>(static_cast<float>(v)); }
