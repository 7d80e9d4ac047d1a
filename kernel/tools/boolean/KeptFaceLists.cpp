#include "tools/boolean/KeptFaceLists.h"

#include <cstddef>
#include <new>
#include <utility>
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

  FaceLists() = default;
  // The face's lists, taken from it (its own left empty).
  explicit FaceLists(FaceTriangle& face)
      : sourceTriangles(std::move(face.m_aSourceTriangles)),
        triangles(std::move(face.m_aTriangles)),
        untouched(std::move(face.m_aUntouched)),
        candidates(std::move(face.m_aCandidates)),
        candidateBoxes(std::move(face.m_aCandidateBoxes)),
        classes(std::move(face.m_aClasses)),
        segIntersects(std::move(face.m_aSegIntersects)),
        splitPoints(std::move(face.m_aSplitPoints)),
        cutSides(std::move(face.m_aCutSides)),
        pieceOf(std::move(face.m_aPieceOf)),
        pieceCuts(std::move(face.m_aPieceCuts)),
        pieceCutStarts(std::move(face.m_aPieceCutStarts)),
        edgeIntersects(std::move(face.m_aEdgeIntersects)),
        loopIntersects(std::move(face.m_aLoopIntersects)) {}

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

// What a thread kept of the faces it destroyed: their lists, the last
// kept last, with the room each holds and their total, and their blocks.
struct KeptFaces {
  std::vector<FaceLists> faces;
  std::vector<size_t> bytes;
  size_t totalBytes = 0;
  std::vector<void*> blocks;
  bool* gone = nullptr;
  ~KeptFaces() {
    for (void* block : blocks) ::operator delete(block);
    blocks.clear();
    *gone = true;
  }
};

// The thread's store, or nullptr once it is gone (the thread ending):
// nothing is then kept or taken.
[[gnu::noinline]] KeptFaces* ThreadKeptFaces() {
  thread_local bool gone = false;
  if (gone) return nullptr;
  thread_local KeptFaces kept;
  kept.gone = &gone;
  return &kept;
}

}  // namespace

void* TakeFaceBlock(size_t size) {
  if (size == sizeof(FaceTriangle))
    if (KeptFaces* kept = ThreadKeptFaces(); kept != nullptr && !kept->blocks.empty()) {
      void* block = kept->blocks.back();
      kept->blocks.pop_back();
      return block;
    }
  return ::operator new(size);
}

void KeepFaceBlock(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  if (size == sizeof(FaceTriangle))
    if (KeptFaces* kept = ThreadKeptFaces(); kept != nullptr && kept->blocks.size() < kKeptFaces) {
      try {
        if (kept->blocks.capacity() == 0) kept->blocks.reserve(kKeptFaces);
        kept->blocks.push_back(block);
        return;
      } catch (...) {
        // No room for the list: the block is freed.
      }
    }
  ::operator delete(block);
}

void TakeKeptFaceLists(FaceTriangle& face) noexcept {
  KeptFaces* kept = ThreadKeptFaces();
  if (kept == nullptr || kept->faces.empty()) return;
  ForEachList(face, kept->faces.back(), [](auto& mine, auto& lists) { mine = std::move(lists); });
  kept->totalBytes -= kept->bytes.back();
  kept->faces.pop_back();
  kept->bytes.pop_back();
}

void KeepFaceLists(FaceTriangle& face) noexcept {
  KeptFaces* kept = ThreadKeptFaces();
  if (kept == nullptr || kept->faces.size() >= kKeptFaces) return;
  try {
    if (kept->faces.capacity() == 0) {
      kept->faces.reserve(kKeptFaces);
      kept->bytes.reserve(kKeptFaces);
    }
  } catch (...) {
    // No room for the store: the lists are freed with the face.
    kept->faces = std::vector<FaceLists>();
    kept->bytes = std::vector<size_t>();
    return;
  }
  // Within the room reserved: neither list grows. Lists too large to keep
  // are freed here rather than with the face.
  FaceLists& lists = kept->faces.emplace_back(face);
  const size_t bytes = lists.Clear();
  if (bytes == 0 || bytes > kLargestKeptBytes || kept->totalBytes + bytes > kKeptBytes) {
    kept->faces.pop_back();
    return;
  }
  kept->bytes.push_back(bytes);
  kept->totalBytes += bytes;
}

}  // namespace QmKernelTools::Boolean::Tessellated
