// Hole removal on a disc plate (radius 3, z from 0 to 1) with a
// cylindrical hole of radius 1 on the z axis: a through hole removed or
// kept by its radius, a blind hole, a boss, a hole whose rim is the outer
// loop of its neighbour, and a hole of two half-cylinder faces; the lines
// printed through the print callback.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmos/Format.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmHoleRemoval.h"
#include "QmHolePlate.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

std::vector<std::string> g_lines;

int Capture(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = qmos::VFormatU16String(format, args);
  va_end(args);
  g_lines.emplace_back(text.begin(), text.end());
  return static_cast<int>(text.size());
}

struct CapturePrint {
  CapturePrint() : saved(g_PrintFunctions.m_message) {
    g_lines.clear();
    g_PrintFunctions.m_message = &Capture;
  }
  ~CapturePrint() { g_PrintFunctions.m_message = saved; }
  TPrintMessageFunction saved;
};

using holeplate::Plate;
using holeplate::Variant;

bool ShellHolds(const QmShell& shell, const QmFace* face) {
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i)
    if (shell.GetFace(i) == face) return true;
  return false;
}

TEST(QmHoleRemoval, HolesReportedAndRemoved) {
  const std::string through = "Hole Radius:1 Location:(0,0,0) Direction:(0,0,1) Crossing:yes Delete:";
  struct Case {
    const char* name;
    Variant variant;
    double maximumRadius;
    std::vector<std::string> lines;
    bool removed;
  } cases[] = {
      // The two halves pair into one hole, removed together; halves that
      // do not pair are never reported.
      {"hole of two halves", Variant::Halves, 2.0,
       {through + "yes\n", "1 hole(s) removed in current brepdata\n"}, true},
      {"halves that do not pair", Variant::UnequalHalves, 2.0, {"0 hole(s) removed in current brepdata\n"}, false},
      {"through hole, small enough", Variant::Through, 2.0,
       {through + "yes\n", "1 hole(s) removed in current brepdata\n"}, true},
      {"through hole, too large", Variant::Through, 0.5,
       {through + "no\n", "0 hole(s) removed in current brepdata\n"}, false},
      {"blind hole", Variant::Blind, 2.0,
       {"Hole Radius:1 Location:(0,0,0) Direction:(0,0,1) Crossing:no Delete:no\n",
        "0 hole(s) removed in current brepdata\n"},
       false},
      {"boss", Variant::Boss, 2.0, {"0 hole(s) removed in current brepdata\n"}, false},
      {"through hole with a seam", Variant::Seam, 2.0,
       {through + "yes\n", "1 hole(s) removed in current brepdata\n"}, true},
      {"rim is the outer loop", Variant::RimIsOuterLoop, 2.0,
       {through + "no\n", "0 hole(s) removed in current brepdata\n"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plate plate(c.variant);
    const uint32_t facesBefore = plate.shell->GetNumberOfFaces();
    const uint32_t topLoops = plate.topFace->GetNumberOfLoops();
    QmCstPtr<QmFace> hole(plate.holeFace);
    QmCstPtr<QmLoop> rim(plate.topFace->GetLoop(1));
    CapturePrint capture;
    ASSERT_EQ(0u, RemoveHolesOfBody(*plate.body, c.maximumRadius));
    EXPECT_EQ(c.lines, g_lines);
    if (c.removed) {
      const uint32_t holeFaces = plate.secondHoleFace != nullptr ? 2 : 1;
      EXPECT_EQ(facesBefore - holeFaces, plate.shell->GetNumberOfFaces());
      EXPECT_FALSE(ShellHolds(*plate.shell, plate.holeFace));
      EXPECT_FALSE(plate.secondHoleFace != nullptr && ShellHolds(*plate.shell, plate.secondHoleFace));
      EXPECT_EQ(1u, plate.topFace->GetNumberOfLoops());
      EXPECT_EQ(1u, plate.bottomFace->GetNumberOfLoops());
      EXPECT_EQ(0, plate.topFace->GetOuterLoopIndexSigned());
      // The body no longer holds the removed face and rim loop.
      EXPECT_EQ(1u, hole->m_uiCount);
      EXPECT_EQ(1u, rim->m_uiCount);
    } else {
      EXPECT_EQ(facesBefore, plate.shell->GetNumberOfFaces());
      EXPECT_EQ(topLoops, plate.topFace->GetNumberOfLoops());
    }
  }
}

TEST(QmHoleRemoval, WindingOfLoops) {
  Plate plate(Variant::Through);
  bool winds = false;
  // The hole's circles go around the cylinder; the plate's rims lie on
  // planes.
  ASSERT_EQ(0u, ComputeLoopPeriodicWinding(*plate.holeFace->GetLoop(0), 1e-6, winds));
  EXPECT_TRUE(winds);
  ASSERT_EQ(0u, ComputeLoopPeriodicWinding(*plate.topFace->GetLoop(1), 1e-6, winds));
  EXPECT_FALSE(winds);
}

}  // namespace
