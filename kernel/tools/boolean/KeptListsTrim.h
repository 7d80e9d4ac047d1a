// A thread's working lists kept from one call to the next, and the guard
// that gives them back when a call leaves them grown past what a thread
// keeps.
#pragma once

namespace QmKernelTools::Boolean::Tessellated {

// At the end of its scope, replaces the lists by empty ones when grown()
// says they grew too large (a large face), so that a thread keeps only
// the room small faces need.
template <typename Lists, typename Grown>
class KeptListsTrim {
 public:
  KeptListsTrim(Lists& lists, Grown grown) : m_lists(lists), m_grown(grown) {}
  ~KeptListsTrim() {
    if (m_grown(m_lists)) m_lists = Lists();
  }
  KeptListsTrim(const KeptListsTrim&) = delete;
  KeptListsTrim& operator=(const KeptListsTrim&) = delete;

 private:
  Lists& m_lists;
  Grown m_grown;
};

}  // namespace QmKernelTools::Boolean::Tessellated
