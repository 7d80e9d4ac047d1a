/*
 * Builds value nodes by hanging atoms under a new typed node. The Create overloads that take
 * numbers end in MakeValue, which adds the number atom first and the unit atom second; those that
 * take an index make an empty node. The length classes share their code through a macro and differ
 * only in the kind number passed on. CreateByReference is the exception, storing a mode atom and a
 * linked item instead of a number.
 */
#include "feature/QmFeatureValues.h"

#include "feature/QmFeatureDataAtoms.h"
#include "transformation/QmMatrix.h"

namespace zrvq::feature::value {

namespace {

// A zero or negative unit means none was given, and no atom is added.
void AddUnit(QmFeature* node, double unit) {
  if (unit > 0.0) AddChild(node, data::Unit::Create(unit));
}

// Empty length values made with index 0 are placeholders.
uint32_t LengthIndex(uint32_t index) { return (index & kIndexMask) == 0 ? kIndexPlaceholder : index; }

}  // namespace

// The template body lives in this file only, so other files can use just the instantiations listed
// at the end; a new combination needs a line there.
template <class V>
V* MakeValue(double number, uint32_t kind, double unit) {
  auto* node = new V();
  AddChild(node, data::DValue::Create(number, kind));
  AddUnit(node, unit);
  return node;
}

// A list is stored as one atom with several values, not as one atom per number.
template <class V>
V* MakeValue(std::vector<double> numbers, uint32_t kind, double unit) {
  auto* node = new V();
  AddChild(node, data::DValue::Create(std::move(numbers), kind));
  AddUnit(node, unit);
  return node;
}

Length* Length::Create(uint32_t index) { return new Length(LengthIndex(index)); }
Length* Length::Create(double value, double unit) { return MakeValue<Length>(value, 0, unit); }
Length* Length::CreateByReference(QmFeatureLinkedItem* item) {
  auto* node = new Length();
  AddChild(node, data::LengthMode::Create(3));
  // A null item or a refused link still returns a node, marked with index 5, so callers must look
  // at the index rather than test for null.
  if (item == nullptr || node->AddLinkedItem(item) == 0xFFFFFFFFu) SetIndex(node, kIndexIncomplete);
  return node;
}

// The index overload swaps a zero index for 2, so Create(0) on a Radius gives 0x600042, while
// Create(5) gives 0x600045.
#define QM_LENGTH_VALUE(Name, kind)                                                     \
  Name* Name::Create(uint32_t index) { return new Name(LengthIndex(index)); }           \
  Name* Name::Create(double value, double unit) { return MakeValue<Name>(value, kind, unit); }
QM_LENGTH_VALUE(Diameter, 0)
QM_LENGTH_VALUE(Radius, 0)
QM_LENGTH_VALUE(Depth, 4)
QM_LENGTH_VALUE(Thickness, 0)
QM_LENGTH_VALUE(Offset, 0)
QM_LENGTH_VALUE(Distance, 0)
#undef QM_LENGTH_VALUE

Angle* Angle::Create(uint32_t index) { return new Angle(index); }
Angle* Angle::Create(double angle, double unit) { return MakeValue<Angle>(angle, 6, unit); }
Angle* Angle::Create(std::vector<double> angles, double unit) { return MakeValue<Angle>(std::move(angles), 6, unit); }

Coord3d* Coord3d::Create(uint32_t index) { return new Coord3d(index); }
// Reads three consecutive doubles without a null check, so p must point to a full triple.
Coord3d* Coord3d::Create(const double* p, double unit) { return Create(p[0], p[1], p[2], unit); }
Coord3d* Coord3d::Create(double x, double y, double z, double unit) {
  return MakeValue<Coord3d>(std::vector<double>{x, y, z}, 0, unit);
}

Vector* Vector::Create(uint32_t index) { return new Vector(index); }
Vector* Vector::Create(const double* v) { return Create(v[0], v[1], v[2]); }
// The unit of -1.0 makes AddUnit skip the unit atom, so a vector never carries one.
Vector* Vector::Create(double x, double y, double z) { return MakeValue<Vector>(std::vector<double>{x, y, z}, 0, -1.0); }

Matrix* Matrix::Create(uint32_t index) { return new Matrix(index); }
Matrix* Matrix::Create(const QmMatrix& matrix, double unit) {
  // Copies the sixteen numbers in storage order, so the node does not depend on the matrix
  // afterwards.
  std::vector<double> numbers(matrix.m_ad, matrix.m_ad + 16);
  return MakeValue<Matrix>(std::move(numbers), 0, unit);
}

// These make the template available to other files for the listed classes; the list form exists
// for Radius and Angle.
template Length* MakeValue<Length>(double, uint32_t, double);
template Radius* MakeValue<Radius>(double, uint32_t, double);
template Angle* MakeValue<Angle>(double, uint32_t, double);
template Diameter* MakeValue<Diameter>(double, uint32_t, double);
template Offset* MakeValue<Offset>(double, uint32_t, double);
template Radius* MakeValue<Radius>(std::vector<double>, uint32_t, double);
template Angle* MakeValue<Angle>(std::vector<double>, uint32_t, double);

}  // namespace zrvq::feature::value
