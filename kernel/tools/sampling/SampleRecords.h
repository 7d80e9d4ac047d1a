#pragma once
// The records that receive the samples of a B-rep model: per co-edge its
// points and unit tangents, per face a grid of points and normals with one
// bit per sample telling whether it lies on the trimmed face. Coordinates
// are three doubles per sample, in sample order. In SampledEdges, slot
// 2e + k holds the k-th co-edge (0 or 1) of the body's e-th edge; in
// SampledFaces, index f the body's f-th face.
//
// The records are plain values the host owns. Their copies are deep; how
// each one moves is given at the record (some moves copy).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace zrvq::tools::sampling {

// A growable array of bits, 32 to a storage word.
struct QM_KERNEL_API SampleBits {
  std::vector<uint32_t> m_auiWords;
  uint32_t m_uiCount = 0;

  void Reserve(uint32_t bits) { m_auiWords.reserve((static_cast<std::size_t>(bits) + 31) / 32); }
  void Append(bool bit);
  bool Get(uint32_t index) const { return (m_auiWords[index / 32] >> (index % 32) & 1u) != 0; }
  uint32_t GetCount() const { return m_uiCount; }
};

// The samples of one co-edge. Its moves copy: the source keeps them.
struct QM_KERNEL_API SampledEdge {
  SampledEdge() = default;
  SampledEdge(const SampledEdge&) = default;
  SampledEdge(SampledEdge&& other) : SampledEdge(static_cast<const SampledEdge&>(other)) {}
  SampledEdge& operator=(const SampledEdge&) = default;
  SampledEdge& operator=(SampledEdge&& other) { return *this = static_cast<const SampledEdge&>(other); }

  std::vector<double> m_adPoints;
  std::vector<double> m_adTangents;
};

// The samples of every co-edge of a body, two slots per edge.
struct QM_KERNEL_API SampledEdges {
  std::vector<std::vector<double>> m_aadPoints;
  std::vector<std::vector<double>> m_aadTangents;
};

// The samples of one face. Its move constructor takes the arrays; its move
// assignment copies.
struct QM_KERNEL_API SampledFace {
  SampledFace() = default;
  SampledFace(const SampledFace&) = default;
  SampledFace(SampledFace&&) noexcept = default;
  SampledFace& operator=(const SampledFace&) = default;
  SampledFace& operator=(SampledFace&& other) { return *this = static_cast<const SampledFace&>(other); }

  std::vector<double> m_adPoints;
  std::vector<double> m_adNormals;
  SampleBits m_abInside;
};

// The samples of every face of a body.
struct QM_KERNEL_API SampledFaces {
  std::vector<std::vector<double>> m_aadPoints;
  std::vector<std::vector<double>> m_aadNormals;
  std::vector<SampleBits> m_aabInside;
};

// A co-edge's samples with the host's kind and values. A copy carries the
// kind and the samples, not the values (a copy assignment keeps the
// target's); a move also carries the values.
struct QM_KERNEL_API EdgeInformation {
  EdgeInformation() = default;
  explicit EdgeInformation(uint32_t kind) : m_uiKind(kind) {}
  EdgeInformation(const EdgeInformation& other) : m_uiKind(other.m_uiKind), m_sSamples(other.m_sSamples) {}
  EdgeInformation(EdgeInformation&& other) noexcept
      : m_uiKind(other.m_uiKind), m_auiValues(static_cast<std::vector<uint32_t>&&>(other.m_auiValues)),
        m_sSamples(other.m_sSamples) {}
  EdgeInformation& operator=(const EdgeInformation& other) {
    m_uiKind = other.m_uiKind;
    m_sSamples = other.m_sSamples;
    return *this;
  }
  EdgeInformation& operator=(EdgeInformation&& other) {
    m_uiKind = other.m_uiKind;
    m_auiValues = static_cast<std::vector<uint32_t>&&>(other.m_auiValues);
    m_sSamples = other.m_sSamples;
    return *this;
  }

  uint32_t m_uiKind = 255;
  std::vector<uint32_t> m_auiValues;
  SampledEdge m_sSamples;
};

// A face's samples with the host's kind. Moves as SampledFace does.
struct QM_KERNEL_API FaceInformation {
  FaceInformation() = default;
  explicit FaceInformation(uint32_t kind) : m_uiKind(kind) {}
  FaceInformation(const FaceInformation&) = default;
  FaceInformation(FaceInformation&&) noexcept = default;
  FaceInformation& operator=(const FaceInformation&) = default;
  FaceInformation& operator=(FaceInformation&& other) { return *this = static_cast<const FaceInformation&>(other); }

  uint32_t m_uiKind = 255;
  SampledFace m_sSamples;
};

}  // namespace zrvq::tools::sampling
