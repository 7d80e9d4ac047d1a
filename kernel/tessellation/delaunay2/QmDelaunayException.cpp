/*
 * Carries a failed triangulation's message and crossing flag to the catcher, with two helpers that
 * throw it with the flag off.
 */
#include "tessellation/delaunay2/QmDelaunayException.h"

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"

QmDelaunayException::QmDelaunayException(const char16_t* message, bool crossing)
    : m_message(message != nullptr ? message : kDefaultMessage), m_bCrossing(crossing) {}

QmDelaunayException::~QmDelaunayException() = default;

void QmDelaunayException::Print() const {
  // The message is text, never a format: it goes through "%s".
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"%s", m_message.c_str());
}

void ThrowDelaunayAllocationFailure() {
  throw QmDelaunayException(LookUpMessageText(u"STEP:100", u"Memory allocation problem\n"), false);
}

// Null makes the constructor take the default text.
void ThrowDelaunayFailure() { throw QmDelaunayException(nullptr, false); }
