#include "tools/boolean/KeptFaceLists.h"

#include <cstddef>
#include <new>
#include <vector>

#include "tools/boolean/FaceTriangle.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

// A face's lists, as FaceTriangle holds them.
struct FaceLists {
  std::vector<TriangleVertexIndices> sourceTriangles, triangles;
  std::vector<uint32_t> untouched, candidates;
  std::vector<QmgBox> candidateBoxes;
  std::vector<uint8_t> classes;
  std::vector<SegIntersect*> segIntersects;
  std::vector<uint32_t> splitPoints;
  std::vector<uint64_t> cutSides;
  std::vector<uint32_t> pieceOf;
  std::vector<QmgVector3d> pieceCuts;
  std::vector<uint32_t> pieceCutStarts;
  std::vector<EdgeIntersect*> edgeIntersects;
  std::vector<LoopIntersect*> loopIntersects;

  // Empties the lists; the room they hold, in bytes.
  size_t Clear() {
    size_t bytes = 0;
    auto clear = [&bytes](auto& list) {
      list.clear();
      bytes += list.capacity() * sizeof(list[0]);
    };
    clear(sourceTriangles);
    clear(triangles);
    clear(untouched);
    clear(candidates);
    clear(candidateBoxes);
    clear(classes);
    clear(segIntersects);
    clear(splitPoints);
    clear(cutSides);
    clear(pieceOf);
    clear(pieceCuts);
    clear(pieceCutStarts);
    clear(edgeIntersects);
    clear(loopIntersects);
    return bytes;
  }
};

// Calls visit(face list, kept list) for each list of the face.
template <class Visit>
void ForEachList(FaceTriangle& face, FaceLists& lists, const Visit& visit) {
  visit(face.m_aSourceTriangles, lists.sourceTriangles);
  visit(face.m_aTriangles, lists.triangles);
  visit(face.m_aUntouched, lists.untouched);
  visit(face.m_aCandidates, lists.candidates);
  visit(face.m_aCandidateBoxes, lists.candidateBoxes);
  visit(face.m_aClasses, lists.classes);
  visit(face.m_aSegIntersects, lists.segIntersects);
  visit(face.m_aSplitPoints, lists.splitPoints);
  visit(face.m_aCutSides, lists.cutSides);
  visit(face.m_aPieceOf, lists.pieceOf);
  visit(face.m_aPieceCuts, lists.pieceCuts);
  visit(face.m_aPieceCutStarts, lists.pieceCutStarts);
  visit(face.m_aEdgeIntersects, lists.edgeIntersects);
  visit(face.m_aLoopIntersects, lists.loopIntersects);
}

// The most faces' lists a thread keeps, the most room one face's lists
// may hold to be kept, and the most room all the kept ones hold.
constexpr size_t kKeptFaces = 256;
constexpr size_t kLargestKeptBytes = size_t{64} << 10;
constexpr size_t kKeptBytes = size_t{4} << 20;

// The lists a thread kept, the last kept last, and the room they hold.
// Once the thread's store is gone (the thread ending), nothing is kept or
// taken.
struct KeptLists {
  std::vector<FaceLists> faces;
  std::vector<size_t> bytes;
  size_t totalBytes = 0;
  ~KeptLists() { Gone() = true; }
  static bool& Gone() {
    thread_local bool gone = false;
    return gone;
  }
};

[[gnu::noinline]] KeptLists& ThreadKeptLists() {
  thread_local KeptLists kept;
  return kept;
}

// The blocks of destroyed faces a thread keeps, all of one face's size.
struct KeptBlocks {
  std::vector<void*> blocks;
  ~KeptBlocks() {
    for (void* block : blocks) ::operator delete(block);
    blocks.clear();
    Gone() = true;
  }
  static bool& Gone() {
    thread_local bool gone = false;
    return gone;
  }
};

[[gnu::noinline]] KeptBlocks& ThreadKeptBlocks() {
  thread_local KeptBlocks kept;
  return kept;
}

}  // namespace

void* TakeFaceBlock(size_t size) {
  if (size == sizeof(FaceTriangle) && !KeptBlocks::Gone()) {
    KeptBlocks& kept = ThreadKeptBlocks();
    if (!kept.blocks.empty()) {
      void* block = kept.blocks.back();
      kept.blocks.pop_back();
      return block;
    }
  }
  return ::operator new(size);
}

void KeepFaceBlock(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  if (size == sizeof(FaceTriangle) && !KeptBlocks::Gone()) {
    KeptBlocks& kept = ThreadKeptBlocks();
    if (kept.blocks.size() < kKeptFaces) {
      try {
        if (kept.blocks.capacity() == 0) kept.blocks.reserve(kKeptFaces);
        kept.blocks.push_back(block);
        return;
      } catch (...) {
        // No room for the list: the block is freed.
      }
    }
  }
  ::operator delete(block);
}

void TakeKeptFaceLists(FaceTriangle& face) noexcept {
  if (KeptLists::Gone()) return;
  KeptLists& kept = ThreadKeptLists();
  if (kept.faces.empty()) return;
  ForEachList(face, kept.faces.back(), [](auto& mine, auto& lists) { mine.swap(lists); });
  kept.totalBytes -= kept.bytes.back();
  kept.faces.pop_back();
  kept.bytes.pop_back();
}

void KeepFaceLists(FaceTriangle& face) noexcept {
  if (KeptLists::Gone()) return;
  KeptLists& kept = ThreadKeptLists();
  if (kept.faces.size() >= kKeptFaces) return;
  try {
    if (kept.faces.capacity() == 0) {
      kept.faces.reserve(kKeptFaces);
      kept.bytes.reserve(kKeptFaces);
    }
  } catch (...) {
    // No room for the store: the lists are freed with the face.
    kept.faces = std::vector<FaceLists>();
    kept.bytes = std::vector<size_t>();
    return;
  }
  // Within the room reserved: neither list grows. Lists too large to keep
  // are freed here rather than with the face.
  FaceLists& lists = kept.faces.emplace_back();
  ForEachList(face, lists, [](auto& mine, auto& kept) { mine.swap(kept); });
  const size_t bytes = lists.Clear();
  if (bytes == 0 || bytes > kLargestKeptBytes || kept.totalBytes + bytes > kKeptBytes) {
    kept.faces.pop_back();
    return;
  }
  kept.bytes.push_back(bytes);
  kept.totalBytes += bytes;
}

}  // namespace QmKernelTools::Boolean::Tessellated
