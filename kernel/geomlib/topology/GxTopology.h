#pragma once
// GxTopology: the root of the radial-edge entities of a B-rep. Every entity
// sits in at most one circular, doubly linked child list of an owning
// entity (GxOwningTopology) and unlinks itself when it is destroyed. The
// entities of a B-rep live in the B-rep's context.
//
// The chain of uses (B-rep, region, shell, face-use, loop-use, edge-use,
// vertex-use) runs beside the carriers of geometry (face, loop, edge,
// vertex); every face, loop and edge is used twice, once per side, and the
// two uses are each other's mate.
#include <cstdint>

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxExport.h"

class GxBrep;
class GxGeometry;
class GxOwningTopology;
class GxShell;

inline constexpr uint32_t kGxClassTopology = 16001;
inline constexpr uint32_t kGxClassFace = 16002;
inline constexpr uint32_t kGxClassLoop = 16003;
inline constexpr uint32_t kGxClassLoopuse = 16004;
inline constexpr uint32_t kGxClassEdgeuse = 16005;
inline constexpr uint32_t kGxClassVertexuse = 16006;
inline constexpr uint32_t kGxClassOwningTopology = 16010;
inline constexpr uint32_t kGxClassBrep = 16011;
inline constexpr uint32_t kGxClassRegion = 16012;
inline constexpr uint32_t kGxClassShell = 16013;
inline constexpr uint32_t kGxClassEdge = 16016;
inline constexpr uint32_t kGxClassCEdge = 16017;
inline constexpr uint32_t kGxClassVertex = 16021;
inline constexpr uint32_t kGxClassFaceuse = 16022;
inline constexpr uint32_t kGxClassCFace = 16023;
inline constexpr uint32_t kGxClassSAGObject = 16050;

// The events the topology sends and hears beyond those of GxAObject: a
// member of a B-rep whose geometry changed (the member as first argument).
inline constexpr uint32_t kGxEventMemberChanged = 5;

// The owner of a curve or surface: the edge, face or compound that holds
// it, null when none does.
QM_GEOMLIB_API GxObject* GxGetGeometryOwner(const GxGeometry* geometry);
QM_GEOMLIB_API void GxSetGeometryOwner(GxGeometry* geometry, GxObject* owner);

class QM_GEOMLIB_API GxTopology : public GxAObject {
 public:
  GxTopology() = default;
  GxTopology(const GxTopology&) = delete;
  GxTopology& operator=(const GxTopology&) = delete;
  // Unlinks the entity from its owner's list.
  ~GxTopology() override;

  uint32_t GetTypeId() const override { return kGxClassTopology; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassTopology || GxAObject::IsKindOf(classId);
  }

  // The shell that holds the entity, and the B-rep; null for an entity
  // that is not placed.
  virtual GxShell* GetShell() const { return nullptr; }
  virtual GxBrep* GetBrep() const { return nullptr; }

  GxOwningTopology* GetOwner() const { return m_pOwner; }
  GxTopology* GetNext() const { return m_pNext; }
  GxTopology* GetPrevious() const { return m_pPrevious; }

  // Visit marks of the walks: an element is marked when its mark word is
  // its context's current generation. An element without a context is
  // never marked.
  bool IsMarked() const;
  void Mark();
  uint32_t GetMarkWord() const { return m_uiMark; }
  void SetMarkWord(uint32_t mark) { m_uiMark = mark; }
  // Unmarks every element of the context at once.
  void NewMarkGeneration();

 private:
  friend class GxOwningTopology;

  GxOwningTopology* m_pOwner = nullptr;
  GxTopology* m_pNext = nullptr;
  GxTopology* m_pPrevious = nullptr;
  uint32_t m_uiMark = 0;
};
