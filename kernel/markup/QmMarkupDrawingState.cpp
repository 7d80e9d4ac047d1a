/*
 * Tracks where and in what colour a drawing is being written. Translate, Scale, Slant and the
 * rotations each build one elementary matrix and pass it to MultiplyMatrix, which replaces the top
 * of the matrix stack, so a push before and a pop after confine their effect. Points and vectors
 * are then mapped by that top matrix. Colours have a stack too, but WriteColor decides by the last
 * set colour, which is kept outside the stack.
 */
#include "markup/QmMarkupDrawingState.h"

#include <cmath>
#include <numbers>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The rotation by degrees in the plane of axes (a, b): a -> (cos, sin).
QmMatrix PlaneRotation(int a, int b, double degrees) {
  // Coefficients are stored column by column, so column a takes the image of axis a. With axes (0,
  // 1) and 90 degrees, m[1] is 1 and m[4] is -1: (1, 0, 0) goes to (0, 1, 0).
  const double angle = degrees * kRadiansPerDegree;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  QmMatrix m;
  m[4 * a + a] = c;
  m[4 * a + b] = s;
  m[4 * b + a] = -s;
  m[4 * b + b] = c;
  return m;
}

}  // namespace

QmMarkupDrawingState::QmMarkupDrawingState() {
  m_aMatrices.emplace_back();
  m_aColours.push_back(Colour{255, 255, 255});
}

void QmMarkupDrawingState::PushMatrix() { m_aMatrices.push_back(m_aMatrices.back()); }

void QmMarkupDrawingState::PopMatrix() {
  // The bottom matrix has to stay, since the other methods call back() without testing for an
  // empty stack.
  if (m_aMatrices.size() > 1) m_aMatrices.pop_back();
}

const double* QmMarkupDrawingState::GetTopMatrixData() const {
  return m_aMatrices.back().GetCoefficients(m_adCoefficients);
}

void QmMarkupDrawingState::LoadIdentity() { m_aMatrices.back() = QmMatrix(); }

void QmMarkupDrawingState::MultiplyMatrix(const QmMatrix& g) {
  QmMatrix& current = m_aMatrices.back();
  current = current * g;
}

void QmMarkupDrawingState::Translate(double dx, double dy, double dz) {
  QmMatrix m;
  m.SetTranslation(dx, dy, dz);
  MultiplyMatrix(m);
}

void QmMarkupDrawingState::Scale(double sx, double sy, double sz) {
  QmMatrix m;
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
  MultiplyMatrix(m);
}

void QmMarkupDrawingState::RotateX(double degrees) { MultiplyMatrix(PlaneRotation(1, 2, degrees)); }
// The axes run from 2 to 0, not 0 to 2, so that the turn is z towards x; the other order would
// reverse its sign.
void QmMarkupDrawingState::RotateY(double degrees) { MultiplyMatrix(PlaneRotation(2, 0, degrees)); }
void QmMarkupDrawingState::RotateZ(double degrees) { MultiplyMatrix(PlaneRotation(0, 1, degrees)); }

void QmMarkupDrawingState::Slant(double s) {
  QmMatrix m;
  // Element 4 is the share of y in x: with s = 0.5, (1, 2, 0) goes to (2, 2, 0).
  m[4] = s;
  MultiplyMatrix(m);
}

const double* QmMarkupDrawingState::TransformPoint(double x, double y, double z) {
  m_adPoint[0] = x;
  m_adPoint[1] = y;
  m_adPoint[2] = z;
  TransformPointInPlace(m_adPoint);
  return m_adPoint;
}

void QmMarkupDrawingState::TransformPointInPlace(double point[3]) const {
  const QmMatrix& m = m_aMatrices.back();
  // The inputs are saved first because the loop overwrites point while later rows still need the
  // old x, y and z.
  const double x = point[0], y = point[1], z = point[2];
  for (int r = 0; r < 3; ++r) point[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
}

void QmMarkupDrawingState::TransformVector(double vector[3]) const {
  const QmMatrix& m = m_aMatrices.back();
  const double x = vector[0], y = vector[1], z = vector[2];
  // Elements 12 to 14 are left out, so translation has no effect, but scale and slant do: the
  // length may change.
  for (int r = 0; r < 3; ++r) vector[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

void QmMarkupDrawingState::PushColor() { m_aColours.push_back(GetTopColor()); }

void QmMarkupDrawingState::PopColor() {
  // Unlike PopMatrix this may remove the last entry; PushColor, GetTopColor and SetColor then end
  // in the assertion.
  if (!m_aColours.empty()) m_aColours.pop_back();
}

const QmMarkupDrawingState::Colour& QmMarkupDrawingState::GetTopColor() const {
  if (m_aColours.empty()) ThrowStrongAssertFailed();
  return m_aColours.back();
}

void QmMarkupDrawingState::SetColor(const Colour& colour) {
  if (m_aColours.empty()) ThrowStrongAssertFailed();
  m_aColours.back() = colour;
  m_bColourSet = true;
  m_aLastSetColour = colour;
}

void QmMarkupDrawingState::WriteColor(QmMarkupTessData& tess, const Colour& colour, bool force) {
  if (force) {
    tess.AddColor(colour[0], colour[1], colour[2]);
    return;
  }
  // The comparison is with the last set colour, not the stack top. After PushColor, a red
  // WriteColor and PopColor, the top is the older colour, yet another red writes nothing. Before
  // any SetColor the pointer is null, so even white is written.
  const Colour* last = GetForcedColor();
  if (last != nullptr && *last == colour) return;
  tess.AddColor(colour[0], colour[1], colour[2]);
  SetColor(colour);
}
