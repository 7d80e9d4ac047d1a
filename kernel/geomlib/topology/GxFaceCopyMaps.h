#pragma once
// GxFaceCopyMaps: the maps of a detached copy of a face, each from a
// source entity to its copy. The vertices are shared, so the vertex map
// holds each vertex as its own image. The maps outlive the copy: its
// deletion, and putting it back in place of the face, find the copies
// through them.
#include "geomlib/base/GxMapPtrToPtr.h"

struct GxFaceCopyMaps {
  GxMapPtrToPtr faceuses;
  GxMapPtrToPtr loopuses;
  GxMapPtrToPtr loops;
  GxMapPtrToPtr edgeuses;
  GxMapPtrToPtr edges;
  GxMapPtrToPtr vertexuses;
  GxMapPtrToPtr vertices;

  // The image of the source, null when the map holds none.
  template <typename T>
  static T* ImageOf(const GxMapPtrToPtr& map, const T* source) {
    void* value = nullptr;
    if (source == nullptr || map.Lookup(const_cast<T*>(source), value) == 0) return nullptr;
    return static_cast<T*>(value);
  }
};
