#pragma once
// QmWalkPath: the objects on the way from a walk's start down to the one
// being walked, so that a walk of a graph read from a file (a tree whose
// links may lead back up) can tell in constant time that a child would
// lead it round for ever, and how deep it is.
#include <cstdint>
#include <unordered_set>

template <typename T>
class QmWalkPath {
 public:
  bool Holds(const T* object) const { return m_sOnPath.count(object) != 0; }
  uint32_t GetDepth() const { return static_cast<uint32_t>(m_sOnPath.size()); }

  // Puts the object on the path for the lifetime of the guard (an object
  // already on it stays there until its own guard goes).
  class Step {
   public:
    Step(QmWalkPath& path, const T* object) : m_rPath(path), m_pObject(object) {
      m_bAdded = m_rPath.m_sOnPath.insert(object).second;
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    ~Step() {
      if (m_bAdded) m_rPath.m_sOnPath.erase(m_pObject);
    }

   private:
    QmWalkPath& m_rPath;
    const T* m_pObject;
    bool m_bAdded = false;
  };

 private:
  std::unordered_set<const T*> m_sOnPath;
};
