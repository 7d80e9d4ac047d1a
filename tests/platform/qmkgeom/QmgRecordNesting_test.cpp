// Curve and surface records that hold curves and surfaces, nested far
// deeper than any reader takes: every kind that nests, alone and mixed
// with the other family, ends with a status and the stream error set
// instead of running out of stack; a few levels of each read whole.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

using qmgtest::BytesOf;

namespace {

using Writer = std::function<void(QmgSerialization&)>;

// Type code, base content, no transformation, the unit parameterization.
void CurveHeader(QmgSerialization& w, uint32_t type) {
  w.WriteUnsignedInteger(type);
  w.WriteBit(false);  // base information
  w.WriteUnsignedInteger(0);  // extend information
  w.WriteBit(true);  // 3D
  w.WriteBit(false);  // no transformation
  w.WriteDouble(0);
  w.WriteDouble(1);
  w.WriteDouble(1);
  w.WriteDouble(0);
}

// Type code, base content, no transformation, the plane's parameterization.
void SurfaceHeader(QmgSerialization& w, uint32_t type, const QmgSurface& plane) {
  w.WriteUnsignedInteger(type);
  w.WriteBit(false);  // base information
  w.WriteUnsignedInteger(0);  // extend information
  w.WriteBit(false);  // no transformation
  plane.WritePRCParameterization(w, true);
}

// The line along x through the origin: the innermost curve of a chain.
void Line(QmgSerialization& w) { CurveHeader(w, 22); }

struct NestingCase {
  const char* name;
  bool surface;   // the record read is a surface
  Writer opening;  // one level, up to the record it holds
};

// Reads one record; consumed, when given, takes the bytes the reader took.
bool ReadRecord(const std::vector<uint8_t>& bytes, bool surface, uint64_t* consumed = nullptr) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  bool ok;
  if (surface) {
    QmgCountedPtr<QmgSurface> s;
    ok = QmKGeomDeserializePRCSurface(r, &s);
    if (!ok) {
      EXPECT_FALSE(s);
    }
  } else {
    QmgCountedPtr<QmgCurve> c;
    ok = QmKGeomDeserializePRCCurve(r, &c);
    if (!ok) {
      EXPECT_FALSE(c);
    }
  }
  if (!ok) {
    EXPECT_NE(r.GetError(), 0u);
  }
  uint64_t rest = 0;
  if (consumed != nullptr && in.RemainingBytes(&rest)) *consumed = bytes.size() - rest;
  return ok;
}

}  // namespace

TEST(QmgRecordNesting, HostileNestingOfEveryKindGivesAStatus) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  const QmgSurface& p = *plane;
  const NestingCase cases[] = {
      {"offset curve", false,
       [](QmgSerialization& w) {
         CurveHeader(w, 23);
         w.WriteBit(false);  // held in full
       }},
      {"transformed curve", false,
       [](QmgSerialization& w) {
         CurveHeader(w, 26);
         w.WriteBit(false);
       }},
      {"composite curve", false,
       [](QmgSerialization& w) {
         CurveHeader(w, 15);
         w.WriteUnsignedInteger(1);  // one piece
         w.WriteBit(false);
       }},
      {"curve on surface, its parameter curve", false,
       [](QmgSerialization& w) {
         CurveHeader(w, 16);
         w.WriteDouble(0);  // tolerance
         w.WriteBit(false);
       }},
      {"offset surface", true,
       [&](QmgSerialization& w) {
         SurfaceHeader(w, 84, p);
         w.WriteBit(false);
       }},
      {"extrusion of a curve on an extrusion", true,
       [&](QmgSerialization& w) {
         SurfaceHeader(w, 90, p);
         for (double v : {0.0, 0.0, 1.0}) w.WriteDouble(v);  // sweep
         w.WriteBit(false);
         CurveHeader(w, 16);
         w.WriteDouble(0);
         w.WriteBit(false);
         Line(w);  // the parameter curve
         w.WriteBit(false);  // then the surface: the next level
       }},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 50 000 levels: deep enough to exhaust any stack if nothing stopped
    // the reader; the rest of the record never comes, as the reader must
    // stop on the way down, after some levels but long before the end.
    const int levels = 50000;
    const std::vector<uint8_t> deep = BytesOf([&](QmgSerialization& w) {
      for (int i = 0; i < levels; ++i) c.opening(w);
    });
    uint64_t consumed = 0;
    EXPECT_FALSE(ReadRecord(deep, c.surface, &consumed));
    const double level = static_cast<double>(deep.size()) / levels;
    EXPECT_GT(static_cast<double>(consumed), 16 * level);
    EXPECT_LT(static_cast<double>(consumed), 1000 * level);
  }
}

TEST(QmgRecordNesting, ChainsOfCurvesInBoundsReadWhole) {
  // Offset and transformed curves a few levels deep over a line read back.
  struct Chain {
    const char* name;
    Writer opening;
    Writer closing;
  };
  const Chain chains[] = {
      {"offset curves",
       [](QmgSerialization& w) {
         CurveHeader(w, 23);
         w.WriteBit(false);
       },
       [](QmgSerialization& w) {
         for (double v : {0.0, 0.0, 1.0}) w.WriteDouble(v);  // normal
         w.WriteDouble(0.5);  // distance
       }},
      {"composite curves",
       [](QmgSerialization& w) {
         CurveHeader(w, 15);
         w.WriteUnsignedInteger(1);
         w.WriteBit(false);
       },
       [](QmgSerialization& w) {
         w.WriteBit(true);  // same sense
         w.WriteBit(false);  // open
       }},
  };
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) {
      for (int i = 0; i < 8; ++i) c.opening(w);
      Line(w);
      for (int i = 0; i < 8; ++i) c.closing(w);
    });
    EXPECT_TRUE(ReadRecord(bytes, false));
  }
}
