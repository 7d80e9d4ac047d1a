/*
 * Turns unit ids into conversion factors and names, and a length factor back into its unit, using
 * constant tables indexed by id. The length rows come from LengthUnits.def and serve both
 * directions, while the two text getters read strings prepared from those rows. Ids are checked
 * against the table size before a read, so an unknown one gives a neutral answer rather than an
 * error.
 */
#include "base/UnitsOfMeasure.h"

#include <cmath>

namespace {

struct LengthUnit {
  const char16_t* name;
  const char16_t* abbreviation;
  double factor;
  double tolerance;
};

// A row's position is its unit id and the macro drops the id column, so the rows must stand in id
// order.
constexpr LengthUnit kLengthUnits[kLengthUnitCount] = {
#define QM_LENGTH_UNIT(id, name, abbreviation, factor, tolerance) \
  {name, abbreviation, factor, tolerance},
#include "base/LengthUnits.def"
};

// The order in which a factor is matched: increasing factor, the US
// survey units just before their international neighbours, whose wider
// tolerances would otherwise swallow them.
constexpr uint32_t kMatchOrder[kLengthUnitCount] = {12, 13, 10, 14, 11, 0,  2, 4,  3,
                                                    23, 1,  15, 22, 5,  24, 6, 7,  16,
                                                    17, 8,  25, 9,  18, 19, 20, 21};

// The names live as long as the library: 26 full names and 26
// abbreviations, made when it is loaded.
struct UnitNames {
  QmString names[kLengthUnitCount];
  QmString abbreviations[kLengthUnitCount];
  UnitNames() {
    for (uint32_t i = 0; i < kLengthUnitCount; ++i) {
      names[i] = kLengthUnits[i].name;
      abbreviations[i] = kLengthUnits[i].abbreviation;
    }
  }
};
// Static initialisers in other source files have no fixed order relative to this object, so the
// text getters can be relied on only once it is constructed.
const UnitNames g_unitNames;

constexpr double Cube(double x) { return x * x * x; }

// Cubic metres per unit. Where a cube appears, its argument is the number of lengths in one metre:
// entry 3 has 1000 to the metre, hence 1 / 1000^3 = 1e-9.
const double kVolumeFactors[] = {
    1.0 / Cube(1e10),        // 0
    1.0 / Cube(1e9),         // 1
    1.0 / Cube(1e6),         // 2
    1.0 / Cube(1000.0),      // 3
    1.0 / Cube(100.0),       // 4
    1.0 / Cube(10.0),        // 5
    1.0,                     // 6
    1.0 / Cube(39370078.7),  // 7
    1.0 / Cube(39370.0787),  // 8
    1.0 / Cube(39.3700787),  // 9
    1.0 / Cube(3.2808399),   // 10
    1.0 / Cube(1e7),         // 11
    1.0 / Cube(10000.0),     // 12
    1.0 / Cube(1000.0),      // 13
    1.0 / Cube(100.0),       // 14
    1.0 / Cube(10.0),        // 15
    1.0 / (Cube(10.0) * 100.0),  // 16
    2.9574e-5,               // 17
    0.00047317647,           // 18
    0.000550610475,          // 19
    0.003785411784,          // 20
    0.00454609,              // 21
    0.76455,                 // 22
    1.0,                     // 23
    0.000946352946,          // 24
};

const double kMassFactors[] = {
    1e-6,                // 0
    0.001,               // 1
    1.0,                 // 2
    1e-9,                // 3
    0.4535923703803783,  // 4
    0.02834952316484755, // 5
    1000.0,              // 6
    907.18474,           // 7
    1000.0,              // 8
    14.5939029372064,    // 9
    175.1268352464768,   // 10
};

}  // namespace

double GetLengthUnitFactor(uint32_t unit) {
  return unit < kLengthUnitCount ? kLengthUnits[unit].factor : 1.0;
}

// The comparison is strict and uses the candidate's own tolerance, so the first hit in match order
// wins even if a later unit is closer. A NaN factor fails each comparison and ends as unknown.
uint32_t GetLengthUnitFromFactor(double factor) {
  for (uint32_t unit : kMatchOrder)
    if (std::fabs(kLengthUnits[unit].factor - factor) < kLengthUnits[unit].tolerance) return unit;
  return kUnknownLengthUnit;
}

QmString GetLengthUnitAbbreviation(double factor) {
  const uint32_t unit = GetLengthUnitFromFactor(factor);
  return unit < kLengthUnitCount ? g_unitNames.abbreviations[unit] : QmString();
}

QmString GetLengthUnitName(uint32_t unit) {
  return unit < kLengthUnitCount ? g_unitNames.names[unit] : QmString();
}

// Ids from 25 up give 1.0, which is also the factor of ids 6 and 23, so the result alone does not
// reveal an unknown id.
double GetVolumeUnitFactor(uint32_t unit) {
  constexpr uint32_t n = sizeof(kVolumeFactors) / sizeof(kVolumeFactors[0]);
  return unit < n ? kVolumeFactors[unit] : 1.0;
}

double GetMassUnitFactor(uint32_t unit) {
  constexpr uint32_t n = sizeof(kMassFactors) / sizeof(kMassFactors[0]);
  return unit < n ? kMassFactors[unit] : 1.0;
}
