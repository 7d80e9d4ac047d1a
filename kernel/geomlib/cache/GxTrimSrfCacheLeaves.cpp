// The leaf classification of a face's trimmed cache: boundary leaves and
// their ancestors first, then a flood fill in which each leaf no trimming
// touches takes the state of a classified leaf it touches, and only a leaf
// touching none costs a point classification against the face, unless the
// face is a plane's bounded by lines and circles: then the side of the
// boundary a leaf lies on tells it in closed form (from beyond the
// boundary, off a bounded face; else from the first leaf the rays
// classified).
#include <algorithm>

#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxPlanarFaceBoundary.h"

void GxTrimSrfCache::UpdateAncestors(GxTreeNode* node, uint32_t region, void* reference) {
  for (GxTreeNode* parent = node->m_pParent; parent != nullptr; parent = parent->m_pParent) {
    GxSrfPatch* patch = GetPatch(parent);
    const GxSrfPatch* left = GetPatch(parent->m_pLeft);
    const GxSrfPatch* right = GetPatch(parent->m_pRight);
    if (left->m_uiClassified != 0 && right->m_uiClassified != 0) patch->m_uiClassified = 1;
    if (region == kGxRegionBoundary) {
      patch->m_uiRegion = kGxRegionBoundary;
    } else if (left->m_uiRegion == region && right->m_uiRegion == region) {
      patch->m_uiRegion = region;
      patch->m_pReference = reference;
    }
  }
}

GxTreeNode* GxTrimSrfCache::FindUnclassifiedLeaf(uint32_t region, GxTA<GxTreeNode*>& stack) {
  while (stack.GetCount() > 0) {
    GxTreeNode* node = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    const GxSrfPatch* patch = GetPatch(node);
    if (patch->m_uiClassified != 0) continue;
    if (node->HasChildren()) {
      stack.Add(node->m_pLeft);
      stack.Add(node->m_pRight);
      continue;
    }
    if (patch->m_uiRegion == region) return node;
  }
  return nullptr;
}

GxStatus GxTrimSrfCache::ClassifyLeaves() {
  GxTree* tree = GetTree();
  GxFace* face = GetFace();
  if (tree == nullptr || tree->GetRoot() == nullptr || face == nullptr) return kGxOutOfMemory;
  GxTA<GxTreeNode*> stack;
  stack.Add(tree->GetRoot());
  while (stack.GetCount() > 0) {
    GxTreeNode* node = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    if (node->HasChildren()) {
      stack.Add(node->m_pLeft);
      stack.Add(node->m_pRight);
      continue;
    }
    GxSrfPatch* patch = GetPatch(node);
    if (patch->m_uiRegion != kGxRegionBoundary) continue;
    patch->m_uiClassified = 1;
    UpdateAncestors(node, kGxRegionBoundary, nullptr);
  }

  stack.Add(tree->GetRoot());
  GxTA<GxTreeNode*> touching;
  GxPlanarFaceBoundary planar;
  const bool closedForm = planar.Build(*face);
  // The first leaf classified against the face: its probe point and state.
  bool haveFirst = false;
  double firstU = 0.0, firstV = 0.0;
  uint32_t firstRegion = kGxRegionUnclassified;
  for (GxTreeNode* leaf = FindUnclassifiedLeaf(kGxRegionUnclassified, stack); leaf != nullptr;
       leaf = FindUnclassifiedLeaf(kGxRegionUnclassified, stack)) {
    const GxSrfPatch* own = GetPatch(leaf);
    const GxExtent2d box = own->GetBox();
    GxStatus status = FindNodesInBox(box, touching);
    if (status != kGxSuccess) return status;
    uint32_t region = kGxRegionUnclassified;
    void* reference = nullptr;
    for (uint32_t i = 0; i < touching.GetCount() && region == kGxRegionUnclassified; ++i) {
      if (touching[i]->HasChildren()) continue;
      const GxSrfPatch* patch = GetPatch(touching[i]);
      if (patch->m_uiRegion == kGxRegionInside || patch->m_uiRegion == kGxRegionOutside) {
        region = patch->m_uiRegion;
        reference = patch->m_pReference;
      }
    }
    if (region == kGxRegionUnclassified) {
      const double u = std::clamp(0.5 * (own->m_aBox[0] + own->m_aBox[2]), own->m_aBox[0], own->m_aBox[2]);
      const double v = std::clamp(0.5 * (own->m_aBox[1] + own->m_aBox[3]), own->m_aBox[1], own->m_aBox[3]);
      const int side = closedForm ? planar.SideOf(u, v) : -1;
      const int parity = closedForm && side < 0 && haveFirst ? planar.CrossingParity(firstU, firstV, u, v) : -1;
      if (side >= 0) {
        region = side == 1 ? kGxRegionInside : kGxRegionOutside;
        reference = side == 1 ? face : nullptr;
      } else if (parity >= 0) {
        const bool inside = (firstRegion == kGxRegionInside) == (parity == 0);
        region = inside ? kGxRegionInside : kGxRegionOutside;
        reference = inside ? face : nullptr;
      } else {
        GxClassRecord record;
        record.m_uiKind = kGxClassUnclassified;
        record.m_pTopology = nullptr;
        if ((status = face->ClassifyParameterPoint(u, v, 0, 1, &record, nullptr, nullptr)) != kGxSuccess)
          return status;
        region = record.m_uiKind == kGxClassInside ? kGxRegionInside : kGxRegionOutside;
        reference = record.m_uiKind == kGxClassInside ? record.m_pTopology : nullptr;
        if (!haveFirst) {
          haveFirst = true;
          firstU = u;
          firstV = v;
          firstRegion = region;
        }
      }
    }
    // The leaf itself is among the nodes its box meets, unless its box is
    // inverted: it is classified all the same.
    if (std::find(touching.GetData(), touching.GetData() + touching.GetCount(), leaf) ==
        touching.GetData() + touching.GetCount())
      touching.Add(leaf);
    for (uint32_t i = 0; i < touching.GetCount(); ++i) {
      GxTreeNode* node = touching[i];
      GxSrfPatch* patch = GetPatch(node);
      if (node->HasChildren() || patch->m_uiClassified != 0) continue;
      patch->m_uiClassified = 1;
      patch->m_uiRegion = region;
      patch->m_pReference = reference;
      UpdateAncestors(node, region, reference);
    }
  }
  return kGxSuccess;
}
