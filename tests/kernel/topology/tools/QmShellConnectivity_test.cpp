// Shells built from faces and split into their connected parts.
#include "topology/tools/QmShellConnectivity.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "QmSampleBodies.h"
#include "core/QmGraphics.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace {

// The result is a raw pointer into the body, so the callers here hold the body in a QmCstPtr for
// as long as they use the shell. Index 0 is read unchecked: the body must have a connex.
QmShell* FirstShell(QmBrepData& body) { return body.GetConnexArray().m_pData[0]->GetShell(0); }

// One body whose one shell holds the faces of two unit cubes that share
// nothing, the second cube's faces after the first's.
QmCstPtr<QmBrepData> TwoCubesInOneShell(QmCstPtr<QmBrepData>& second) {
  // The second cube is handed out through the parameter, so the caller decides how long it lives
  // beside the body that shares its faces.
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  second = CreateSampleUnitCube();
  QmShell* shell = FirstShell(*body);
  QmShell* other = FirstShell(*second);
  // The first cube keeps indices 0 to 5 and the added faces get 6 to 11, each with the orientation
  // it had in its own shell. The split test relies on face 6 belonging to the second cube.
  for (uint32_t i = 0; i < other->GetNumberOfFaces(); ++i)
    shell->AddFace(QmCstPtr<QmFace>(other->GetFace(i)), other->GetFaceOrientation(i));
  // Cleared only after the last AddFace, so that no map made from the first cube alone outlives
  // the change.
  body->ClearEdgeCoEdgeMap();
  return body;
}

// Fills two parallel arrays: entry i of both describes face i. It appends without clearing, so the
// arrays must come in empty.
void FacesOf(QmShell& shell, QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
    faces.Append(shell.GetFace(i));
    orientations.Append(shell.GetFaceOrientation(i));
  }
}

TEST(BuildShellsFromFaces, ConnectedGroupsAndTheirClosure) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCstPtr<QmBrepData> second;
  QmCstPtr<QmBrepData> twoCubes(TwoCubesInOneShell(second));
  struct Case {
    const char* name;
    QmShell* shell;
    std::vector<uint32_t> faces;  // empty: all
    // One entry per expected shell, in result order; the length is also the expected number of
    // shells.
    std::vector<uint32_t> sizes;
    std::vector<bool> closed;
  };
  // Opposite faces of a box share no edge, so {0, 5} falls into two open shells. In {0, 1, 3, 4}
  // the fourth face is opposite one of the three but borders the other two, hence one shell of 4.
  const Case cases[] = {
      {"a closed box", FirstShell(*cube), {}, {6}, {true}},
      {"two opposite faces", FirstShell(*cube), {0, 5}, {1, 1}, {false, false}},
      {"three faces round a corner and one apart", FirstShell(*cube), {0, 1, 3, 4}, {4}, {false}},
      {"two boxes", FirstShell(*twoCubes), {}, {6, 6}, {true, true}},
      {"a sphere whose seam one face uses twice", FirstShell(*sphere), {}, {1}, {true}},
  };
  for (const Case& c : cases) {
    QmCountedPtrArray<QmFace> all;
    QmTArray<uint8_t> allOrientations;
    FacesOf(*c.shell, all, allOrientations);
    QmCountedPtrArray<QmFace> faces;
    QmTArray<uint8_t> orientations;
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      // An index missing from a non-empty list is skipped; the kept faces stay in shell order,
      // whatever the order of the list.
      if (!c.faces.empty() && std::find(c.faces.begin(), c.faces.end(), i) == c.faces.end()) continue;
      faces.Append(all.GetAt(i));
      orientations.Append(allOrientations[i]);
    }
    QmCountedPtrArray<QmShell> shells;
    // A leftover shell in the output array: the count below matches only if the call drops it.
    shells.Append(new QmShell());
    ASSERT_EQ(QmKernelTools::BuildShellsFromFaces(faces, orientations, shells), 0u) << c.name;
    // Must stop the test on a mismatch, since the loop below indexes sizes and closed by shell.
    ASSERT_EQ(shells.GetCount(), c.sizes.size()) << c.name;
    uint32_t placed = 0;
    for (uint32_t s = 0; s < shells.GetCount(); ++s) {
      EXPECT_EQ(shells.GetAt(s)->GetNumberOfFaces(), c.sizes[s]) << c.name;
      EXPECT_EQ(shells.GetAt(s)->IsClosed(), c.closed[s]) << c.name;
      placed += shells.GetAt(s)->GetNumberOfFaces();
    }
    EXPECT_EQ(placed, faces.GetCount()) << c.name;
    // The first shell starts with the first face, with its orientation.
    EXPECT_EQ(shells.GetAt(0)->GetFace(0), faces.GetAt(0)) << c.name;
    EXPECT_EQ(shells.GetAt(0)->GetFaceOrientation(0), orientations[0]) << c.name;
  }
}

TEST(SplitShellIntoConnectedShells, TwoBoxesGiveTwoShells) {
  QmCstPtr<QmBrepData> second;
  QmCstPtr<QmBrepData> body(TwoCubesInOneShell(second));
  QmShell* shell = FirstShell(*body);
  // A marker set before the split, to show below that the new part gets graphics of its own with
  // the same layer.
  shell->GetOrCreateGraphics()->m_usLayer = 7;
  QmFace* firstFace = shell->GetFace(0);
  QmFace* secondBoxFace = shell->GetFace(6);
  QmCountedPtrArray<QmShell> parts;
  // The test alone changes nothing.
  EXPECT_EQ(QmKernelTools::SplitShellIntoConnectedShells(shell, true, parts), 21u);
  EXPECT_EQ(shell->GetNumberOfFaces(), 12u);
  EXPECT_EQ(parts.GetCount(), 0u);

  // The shell itself keeps the group of its first face and only the rest goes to the array: 12
  // faces become 6 in place and one part of 6.
  ASSERT_EQ(QmKernelTools::SplitShellIntoConnectedShells(shell, false, parts), 0u);
  ASSERT_EQ(parts.GetCount(), 1u);
  EXPECT_EQ(shell->GetNumberOfFaces(), 6u);
  EXPECT_EQ(shell->GetFace(0), firstFace);
  EXPECT_EQ(parts.GetAt(0)->GetNumberOfFaces(), 6u);
  EXPECT_EQ(parts.GetAt(0)->GetFace(0), secondBoxFace);
  EXPECT_TRUE(parts.GetAt(0)->IsClosed());
  ASSERT_NE(parts.GetAt(0)->GetGraphics(), nullptr);
  EXPECT_NE(parts.GetAt(0)->GetGraphics(), shell->GetGraphics());
  EXPECT_EQ(parts.GetAt(0)->GetGraphics()->m_usLayer, 7);
  // Each part is connected now.
  EXPECT_EQ(QmKernelTools::SplitShellIntoConnectedShells(shell, true, parts), 0u);
  // The array still held the split-off part before this call, so zero shows that the test mode
  // empties it too.
  EXPECT_EQ(parts.GetCount(), 0u);
}

TEST(SplitShellIntoConnectedShells, ConnectedAndSingleFaceShellsStay) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  for (QmShell* shell : {FirstShell(*cube), FirstShell(*sphere)}) {
    const uint32_t faces = shell->GetNumberOfFaces();
    QmCountedPtrArray<QmShell> parts;
    // Again a leftover entry, which must be gone even when there is nothing to split.
    parts.Append(new QmShell());
    EXPECT_EQ(QmKernelTools::SplitShellIntoConnectedShells(shell, false, parts), 0u);
    EXPECT_EQ(parts.GetCount(), 0u);
    EXPECT_EQ(QmKernelTools::SplitShellIntoConnectedShells(shell, true, parts), 0u);
    EXPECT_EQ(shell->GetNumberOfFaces(), faces);
  }
  QmCountedPtrArray<QmShell> parts;
  EXPECT_EQ(QmKernelTools::SplitShellIntoConnectedShells(nullptr, false, parts), 200u);
}

TEST(SplitBodyShells, BodyOfTwoPiecesGetsTwoConnectedShells) {
  QmCstPtr<QmBrepData> second;
  QmCstPtr<QmBrepData> body(TwoCubesInOneShell(second));
  ASSERT_EQ(QmKernelTools::SplitBodyShells(body.Get()), 0u);
  // The new shell joins the connex that held the original one, so both are looked up here.
  QmConnex* connex = body->GetConnexArray().m_pData[0].Get();
  ASSERT_EQ(connex->GetNumberOfShells(), 2u);
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(connex->GetShell(s)->GetNumberOfFaces(), 6u);
    EXPECT_TRUE(connex->GetShell(s)->IsClosed());
  }
  EXPECT_TRUE(body->IsClosed());
  QmConsistencyReport report;
  EXPECT_EQ(body->CheckConsistency(0, &report), 0u);
  EXPECT_EQ(report.GetCount(), 0u);
  // A connected body keeps its one shell.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  EXPECT_EQ(QmKernelTools::SplitBodyShells(cube.Get()), 0u);
  EXPECT_EQ(cube->GetConnexArray().m_pData[0]->GetNumberOfShells(), 1u);
  EXPECT_EQ(QmKernelTools::SplitBodyShells(nullptr), 200u);
}

}  // namespace
