#pragma once
// The value nodes of the typed feature API (family 6): a length, an angle,
// a point, a vector or a placement matrix. A value holds its number as a
// DValue child (a single double, or a list: three for a point or vector,
// sixteen for a matrix in QmMatrix storage order), then a Unit atom when a
// unit factor above 0 was given; numbers are stored as given, never
// converted. A length given by reference holds a LengthMode atom of 3 and
// the referenced entity as a linked item. Empty values of the length
// classes made with index 0 take index 2 (a placeholder).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "feature/QmFeatureBasic.h"

class QmMatrix;

namespace zrvq::feature::value {

class QM_KERNEL_API Length : public Basic {
  QM_TYPED_FEATURE(Length, 0x600010)
  static Length* Create(uint32_t index);
  static Length* Create(double value, double unit);
  // LengthMode 3 and the item (taken; none: index 5).
  static Length* CreateByReference(QmFeatureLinkedItem* item);
};

#define QM_LENGTH_VALUE(Name, Code)                   \
  class QM_KERNEL_API Name : public Length {         \
    QM_TYPED_FEATURE(Name, Code)                      \
    static Name* Create(uint32_t index);              \
    static Name* Create(double value, double unit);   \
  };
QM_LENGTH_VALUE(Diameter, 0x600030)
QM_LENGTH_VALUE(Radius, 0x600040)
QM_LENGTH_VALUE(Depth, 0x600050)
QM_LENGTH_VALUE(Thickness, 0x600060)
QM_LENGTH_VALUE(Offset, 0x600070)
QM_LENGTH_VALUE(Distance, 0x600080)
#undef QM_LENGTH_VALUE

class QM_KERNEL_API Angle : public Basic {
  QM_TYPED_FEATURE(Angle, 0x600020)
  static Angle* Create(uint32_t index);
  static Angle* Create(double angle, double unit);
  static Angle* Create(std::vector<double> angles, double unit);
};

class QM_KERNEL_API Coord3d : public Basic {
  QM_TYPED_FEATURE(Coord3d, 0x600090)
  static Coord3d* Create(uint32_t index);
  static Coord3d* Create(const double* point, double unit);
  static Coord3d* Create(double x, double y, double z, double unit);
};

class QM_KERNEL_API Vector : public Basic {
  QM_TYPED_FEATURE(Vector, 0x6000A0)
  static Vector* Create(uint32_t index);
  static Vector* Create(const double* vector);
  static Vector* Create(double x, double y, double z);
};

class QM_KERNEL_API Matrix : public Basic {
  QM_TYPED_FEATURE(Matrix, 0x6000B0)
  static Matrix* Create(uint32_t index);
  static Matrix* Create(const QmMatrix& matrix, double unit);
};

// A value of class V holding the number (of kind) and the unit.
template <class V>
V* MakeValue(double number, uint32_t kind, double unit);
template <class V>
V* MakeValue(std::vector<double> numbers, uint32_t kind, double unit);

}  // namespace zrvq::feature::value
