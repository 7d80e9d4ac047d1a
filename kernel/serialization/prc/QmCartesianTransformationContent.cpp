/*
 * Stores a 4x4 matrix as one behaviour byte followed by only the parts whose bits are set, and
 * rebuilds it from them. Writer and reader share a fixed order: translation, axes, scale,
 * homogeneous terms. Both test the bits with the same precedence, so a change on one side needs
 * its match on the other. The 2D form drops the z components, and axes that follow from the others
 * are derived on reading instead of stored.
 */
#include "serialization/prc/QmCartesianTransformationContent.h"

#include <cmath>

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
constexpr double kNullNorm = 1e-12;
// The square of kNullNorm, so squared lengths can be tested without a root.
constexpr double kNullSquaredLength = 1e-24;

struct Vec {
  double x = 0.0, y = 0.0, z = 0.0;
};

// The matrix is held column by column, four values each: column 1 is m[4], m[5], m[6]. The fourth
// value, m[7], belongs to the homogeneous terms and is left out here and in SetColumn.
Vec Column(const QmMatrix& m, int c) {
  return {m[4 * c], m[4 * c + 1], m[4 * c + 2]};
}

void SetColumn(QmMatrix& m, int c, const Vec& v) {
  m[4 * c] = v.x;
  m[4 * c + 1] = v.y;
  m[4 * c + 2] = v.z;
}

double Norm(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec Scaled(const Vec& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// A null vector gives the zero vector instead of a division by almost zero: length 1e-13 has
// square 1e-26, below the limit.
Vec Normalized3d(const Vec& v) {
  const double squared = v.x * v.x + v.y * v.y + v.z * v.z;
  return squared > kNullSquaredLength ? Scaled(v, 1.0 / std::sqrt(squared)) : Vec{};
}

// Left unchanged when null.
void Normalize2d(double& x, double& y) {
  const double squared = x * x + y * y;
  if (squared <= kNullSquaredLength) return;
  const double length = std::sqrt(squared);
  x /= length;
  y /= length;
}

Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void WriteVector(QmSerialization& writer, const Vec& v, bool twoD) {
  writer.WriteDouble(v.x);
  writer.WriteDouble(v.y);
  if (!twoD) writer.WriteDouble(v.z);
}

// In 2D no z is in the stream, so it is set to 0 and the vector is complete either way.
bool ReadVector(QmDeserialization& reader, Vec& v, bool twoD) {
  if (!reader.ReadDouble(&v.x) || !reader.ReadDouble(&v.y)) return false;
  v.z = 0.0;
  return twoD || reader.ReadDouble(&v.z);
}

}  // namespace

bool QmCartesianTransformationContent::ComputeBehaviour(const QmMatrix& matrix, bool twoD, uint8_t& behaviour) {
  return matrix.ComputeBehaviour(twoD, behaviour) == 0;
}

// Answers 1 when written, or 0 for a matrix it cannot classify or whose axes are null. Both
// refusals come before the first byte, so they leave nothing in the stream.
int QmCartesianTransformationContent::WriteCartesianTransformationContent(const QmMatrix& matrix,
                                                                          QmSerialization& writer, bool twoD,
                                                                          bool flipS, bool flipT) {
  uint8_t b = 0;
  if (!ComputeBehaviour(matrix, twoD, b)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 0;
  }
  const Vec x = Column(matrix, 0), y = Column(matrix, 1), z = Column(matrix, 2);
  // The column lengths are the scale factors: column (0, 3, 0) is written as direction (0, 1, 0)
  // and factor 3. The null test below keeps the divisions by them valid; in 2D the z length is not
  // tested because it is never used.
  const double nx = Norm(x), ny = Norm(y), nz = Norm(z);
  if (nx < kNullNorm || ny < kNullNorm || (!twoD && nz < kNullNorm)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 0;
  }
  const QmMatrix& m = matrix;
  writer.WriteCharacter(static_cast<char>(b));
  if (b & kQmBehaviourTranslate) WriteVector(writer, {m[12], m[13], m[14]}, twoD);
  // Non-orthogonal takes precedence over rotate, since skewed axes cannot be derived from one
  // another and must each be stored.
  if (b & kQmBehaviourNonOrthogonal) {
    WriteVector(writer, Scaled(x, 1.0 / nx), twoD);
    WriteVector(writer, Scaled(y, 1.0 / ny), twoD);
    if (!twoD) WriteVector(writer, Scaled(z, 1.0 / nz), twoD);
  } else if (b & kQmBehaviourRotate) {
    WriteVector(writer, Scaled(x, 1.0 / nx), twoD);
    // A rotation needs x alone in 2D and x and y in 3D; the reader derives the remaining axis, and
    // the mirror bit carries its sign.
    if (!twoD) WriteVector(writer, Scaled(y, 1.0 / ny), twoD);
  }
  // The flips act only on 2D non-uniform factors: with flipS a factor of 2 goes out as -2, and a
  // reader given the same flag turns it back to 2.
  if (b & kQmBehaviourNonUniformScale)
    WriteVector(writer, {twoD && flipS ? -nx : nx, twoD && flipT ? -ny : ny, nz}, twoD);
  else if (b & kQmBehaviourUniformScale)
    writer.WriteDouble(nx);
  // These are the fourth values of the columns; 2D leaves out m[11], and the reader skips it too.
  if (b & kQmBehaviourHomogeneous) {
    writer.WriteDouble(m[3]);
    writer.WriteDouble(m[7]);
    if (!twoD) writer.WriteDouble(m[11]);
    writer.WriteDouble(m[15]);
  }
  return 1;
}

// Parts whose bits are clear keep what m held on entry, so the caller's starting matrix matters.
// Values are stored as they arrive, so a failed read can leave m partly changed.
int QmCartesianTransformationContent::ReadCartesianTransformationContent(QmMatrix& m, QmDeserialization& reader,
                                                                         bool twoD, bool flipS, bool flipT) {
  char behaviour = 0;
  if (!reader.ReadCharacter(&behaviour)) return QmStreamFailure(reader, kSource, __LINE__);
  const auto b = static_cast<uint8_t>(behaviour);
  if (b & kQmBehaviourTranslate) {
    Vec t;
    if (!ReadVector(reader, t, twoD)) return QmStreamFailure(reader, kSource, __LINE__);
    m.SetTranslation(t.x, t.y, t.z);
  }
  if (twoD) {
    Vec x, y;
    if (b & kQmBehaviourNonOrthogonal) {
      if (!ReadVector(reader, x, true) || !ReadVector(reader, y, true)) return QmStreamFailure(reader, kSource, __LINE__);
      Normalize2d(x.x, x.y);
      Normalize2d(y.x, y.y);
    } else if (b & kQmBehaviourRotate) {
      if (!ReadVector(reader, x, true)) return QmStreamFailure(reader, kSource, __LINE__);
      Normalize2d(x.x, x.y);
      // The second axis is x turned by a quarter: (0.6, 0.8) gives (-0.8, 0.6). A mirrored matrix
      // has it negated further down.
      y = {-x.y, x.x, 0.0};
    } else {
      x = Column(m, 0);
      y = Column(m, 1);
    }
    if (b & (kQmBehaviourNonOrthogonal | kQmBehaviourRotate)) {
      SetColumn(m, 0, x);
      SetColumn(m, 1, y);
      // A 2D transformation leaves z alone, so its axis is reset to the unit vector whenever the
      // other two are replaced.
      SetColumn(m, 2, {0.0, 0.0, 1.0});
    }
    if (b & kQmBehaviourNonUniformScale) {
      Vec s;
      if (!ReadVector(reader, s, true)) return QmStreamFailure(reader, kSource, __LINE__);
      if (flipS) s.x = -s.x;
      if (flipT) s.y = -s.y;
      m.ScaleAxes(s.x, s.y, 1.0);
    } else if (b & kQmBehaviourUniformScale) {
      double s = 1.0;
      if (!reader.ReadDouble(&s)) return QmStreamFailure(reader, kSource, __LINE__);
      m.ScaleAxes(s, s, 1.0);
    }
    if (b & kQmBehaviourHomogeneous) {
      if (!reader.ReadDouble(&m[3]) || !reader.ReadDouble(&m[7]) || !reader.ReadDouble(&m[15]))
        return QmStreamFailure(reader, kSource, __LINE__);
    }
    if (b & kQmBehaviourMirror) {
      // Mirror is meaningful only where an axis was derived. Axes stored in full already carry
      // their handedness, so the combination is refused as a stream failure.
      if (b & kQmBehaviourNonOrthogonal) return QmStreamFailure(reader, kSource, __LINE__);
      SetColumn(m, 1, Scaled(Column(m, 1), -1.0));
    }
    return 1;
  }
  if (b & kQmBehaviourNonOrthogonal) {
    Vec x, y, z;
    if (!ReadVector(reader, x, false) || !ReadVector(reader, y, false) || !ReadVector(reader, z, false))
      return QmStreamFailure(reader, kSource, __LINE__);
    SetColumn(m, 0, Normalized3d(x));
    SetColumn(m, 1, y);
    SetColumn(m, 2, Normalized3d(z));
  } else if (b & kQmBehaviourRotate) {
    Vec x, y;
    if (!ReadVector(reader, x, false) || !ReadVector(reader, y, false)) return QmStreamFailure(reader, kSource, __LINE__);
    x = Normalized3d(x);
    SetColumn(m, 0, x);
    SetColumn(m, 1, y);
    // The cross product gives the right-handed third axis: (1, 0, 0) and (0, 1, 0) yield (0, 0,
    // 1). It is taken before scaling, while the columns are still directions.
    SetColumn(m, 2, Cross(x, y));
  }
  if (b & kQmBehaviourNonUniformScale) {
    Vec s;
    if (!ReadVector(reader, s, false)) return QmStreamFailure(reader, kSource, __LINE__);
    m.ScaleAxes(s.x, s.y, s.z);
  } else if (b & kQmBehaviourUniformScale) {
    double s = 1.0;
    if (!reader.ReadDouble(&s)) return QmStreamFailure(reader, kSource, __LINE__);
    m.ScaleAxes(s);
  }
  if (b & kQmBehaviourHomogeneous) {
    if (!reader.ReadDouble(&m[3]) || !reader.ReadDouble(&m[7]) || !reader.ReadDouble(&m[11]) ||
        !reader.ReadDouble(&m[15]))
      return QmStreamFailure(reader, kSource, __LINE__);
  }
  if (b & kQmBehaviourMirror) {
    if (b & kQmBehaviourNonOrthogonal) return QmStreamFailure(reader, kSource, __LINE__);
    // Undoes the right-handed assumption of the cross product by negating z, including any scale
    // already applied to it.
    SetColumn(m, 2, Scaled(Column(m, 2), -1.0));
  }
  return 1;
}
