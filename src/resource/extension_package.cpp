/*
 * Holds extension packages in memory. A package owns include files, and each include file owns its
 * functions and constants, all kept as owned arrays of heap objects that one template resizes.
 * Every setter stores its own copy of a text and frees the copy it replaces. Assign therefore
 * copies texts and nested elements in depth and never shares pointers. The stream readers check
 * each record's 700 mark, then fill fields in stream order. File records read a count before their
 * nested records and cap it by the bytes left. Look-ups scan in order and return the first match.
 */
#include "resource/extension_package.h"

#include <cstdio>
#include <cstring>

#include "code/random.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/stream.h"

namespace {

// Frees the old copy and stores a copy of the new text.
void SetText(char** field, const char* text) {
  // The old text is freed before the copy is made, so `text` must not point into *field's own
  // text.
  QJStrFree(*field);
  *field = QJStrDup(text);
}

// A null text counts as the empty string, so a missing name equals "" and two missing names match.
bool SameText(const char* a, const char* b) {
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Resizes an owned array of `count` elements: those past the new count are destroyed, new slots get fresh
// default elements. A negative count empties it.
template <typename T>
void Resize(T*** elements, int* count, int wanted) {
  // A negative count is clamped to 0, and an unchanged count returns before any allocation or
  // deletion.
  if (wanted < 0) wanted = 0;
  if (wanted == *count) return;
  // Surplus elements are deleted first. For example, going from 3 to 1 deletes elements 1 and 2,
  // then copies element 0 into a new one-slot array.
  for (int i = wanted; i < *count; ++i) delete (*elements)[i];
  T** grown = nullptr;
  if (wanted > 0) {
    grown = static_cast<T**>(MemoryManager::Alloc(sizeof(T*) * static_cast<size_t>(wanted), MX_TAG, true));
    const int kept = wanted < *count ? wanted : *count;
    // Kept elements move over as pointers, so the objects keep their identity and callers'
    // pointers to them stay valid.
    for (int i = 0; i < kept; ++i) grown[i] = (*elements)[i];
    // Growth builds each new element with its default constructor, so every slot can be read or
    // assigned into at once.
    for (int i = kept; i < wanted; ++i) grown[i] = new T();
  }
  // At a count of 0 the array is freed and the field is left null. Both destructors use this to
  // release every element.
  MemoryManager::Free(*elements);
  *elements = grown;
  *count = wanted;
}

template <typename T>
T* At(T* const* elements, int count, int index) {
  // An index outside 0..count-1 gives null instead of reading past the array.
  return index >= 0 && index < count ? elements[index] : nullptr;
}

// A stream text into a field (a stored length of 0 gives no text).
void ReadText(CStream* stream, char** field) {
  // The string the stream returns becomes the field's owned text, and the previous text is freed
  // first.
  QJStrFree(*field);
  *field = stream->ReadString();
}

// A count read from the stream, kept between 0 and the records the rest of the stream could hold.
int ReadCount(CStream* stream) {
  // Example: stream size 100 and position 40 leave 15 possible records. A count of 1000 becomes
  // 15, and a count of -5 becomes 0.
  const int count = stream->ReadInteger();
  const long long left = (stream->GetSize() - stream->GetPosition()) / 4;
  if (count < 0) return 0;
  return count > left ? static_cast<int>(left) : count;
}

}  // namespace

// ---- CExtensionConstant

CExtensionConstant::~CExtensionConstant() {
  QJStrFree(m_pName);
  QJStrFree(m_pValue);
}

void CExtensionConstant::SetName(const char* name) { SetText(&m_pName, name); }
void CExtensionConstant::SetValue(const char* value) { SetText(&m_pValue, value); }

void CExtensionConstant::Assign(const CExtensionConstant* other) {
  // Null or self does nothing. For self, SetText would free each text before copying it.
  if (other == nullptr || other == this) return;
  SetName(other->m_pName);
  SetValue(other->m_pValue);
}

bool CExtensionConstant::LoadFromExeStream(CStream* stream) {
  // The mark's 4 bytes are consumed even when it is refused, so the stream is left just past it.
  if (stream->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
  ReadText(stream, &m_pName);
  ReadText(stream, &m_pValue);
  return true;
}

// ---- CExtensionFunction

CExtensionFunction::CExtensionFunction() {
  // Every argument kind starts at 2, the same value GetArgType gives for an index outside 0..15.
  for (int& type : m_argTypes) type = 2;
}

CExtensionFunction::~CExtensionFunction() {
  QJStrFree(m_pName);
  QJStrFree(m_pExternalName);
  QJStrFree(m_pScript);
}

void CExtensionFunction::SetName(const char* name) { SetText(&m_pName, name); }
void CExtensionFunction::SetExternalName(const char* name) { SetText(&m_pExternalName, name); }
void CExtensionFunction::SetScript(const char* script) { SetText(&m_pScript, script); }

int CExtensionFunction::GetArgType(int index) const {
  return index >= 0 && index < EXTENSION_MAX_ARGS ? m_argTypes[index] : 2;
}

void CExtensionFunction::SetArgType(int index, int type) {
  if (index >= 0 && index < EXTENSION_MAX_ARGS) m_argTypes[index] = type;
}

void CExtensionFunction::Assign(const CExtensionFunction* other) {
  if (other == nullptr || other == this) return;
  SetName(other->m_pName);
  SetExternalName(other->m_pExternalName);
  SetScript(other->m_pScript);
  m_kind = other->m_kind;
  m_id = other->m_id;
  m_argCount = other->m_argCount;
  // All 16 argument kinds are copied, whatever m_argCount says.
  std::memcpy(m_argTypes, other->m_argTypes, sizeof m_argTypes);
  m_returnType = other->m_returnType;
}

bool CExtensionFunction::LoadFromExeStream(CStream* stream) {
  if (stream->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
  ReadText(stream, &m_pName);
  ReadText(stream, &m_pExternalName);
  m_kind = stream->ReadInteger();
  m_id = stream->ReadInteger();
  m_argCount = stream->ReadInteger();
  // All 16 kinds are read whatever the argument count, so after its two texts a record always has
  // the same width.
  for (int& type : m_argTypes) type = stream->ReadInteger();
  const int result = stream->ReadInteger();
  // Only 1 and 2 survive as result kinds; for example, 0 or 5 becomes 2.
  m_returnType = result == 1 || result == 2 ? result : 2;
  return true;
}

// ---- CExtensionFile

CExtensionFile::~CExtensionFile() {
  QJStrFree(m_pFileName);
  QJStrFree(m_pInit);
  QJStrFree(m_pFinal);
  // Resizing to 0 deletes every function and constant and frees both pointer arrays.
  Resize(&m_pFunctions, &m_functionCount, 0);
  Resize(&m_pConstants, &m_constantCount, 0);
}

void CExtensionFile::SetFileName(const char* name) { SetText(&m_pFileName, name); }
void CExtensionFile::SetInit(const char* name) { SetText(&m_pInit, name); }
void CExtensionFile::SetFinal(const char* name) { SetText(&m_pFinal, name); }

void CExtensionFile::SetFunctionsCount(int count) { Resize(&m_pFunctions, &m_functionCount, count); }
CExtensionFunction* CExtensionFile::GetFunctions(int index) const { return At(m_pFunctions, m_functionCount, index); }
void CExtensionFile::SetConstantsCount(int count) { Resize(&m_pConstants, &m_constantCount, count); }
CExtensionConstant* CExtensionFile::GetConstants(int index) const { return At(m_pConstants, m_constantCount, index); }

CExtensionFunction* CExtensionFile::FunctionFindName(const char* name) const {
  for (int i = 0; i < m_functionCount; ++i)
    if (SameText(m_pFunctions[i]->GetName(), name)) return m_pFunctions[i];
  return nullptr;
}

CExtensionFunction* CExtensionFile::FunctionFindId(int id) const {
  for (int i = 0; i < m_functionCount; ++i)
    if (m_pFunctions[i]->GetId() == id) return m_pFunctions[i];
  return nullptr;
}

CExtensionConstant* CExtensionFile::ConstantFindName(const char* name) const {
  for (int i = 0; i < m_constantCount; ++i)
    if (SameText(m_pConstants[i]->GetName(), name)) return m_pConstants[i];
  return nullptr;
}

void CExtensionFile::Assign(const CExtensionFile* other) {
  if (other == nullptr || other == this) return;
  SetFileName(other->m_pFileName);
  SetInit(other->m_pInit);
  SetFinal(other->m_pFinal);
  m_kind = other->m_kind;
  SetFunctionsCount(other->m_functionCount);
  // The count change first gives the arrays other's lengths, then each element is overwritten in
  // place through its own Assign.
  for (int i = 0; i < m_functionCount; ++i) m_pFunctions[i]->Assign(other->m_pFunctions[i]);
  SetConstantsCount(other->m_constantCount);
  for (int i = 0; i < m_constantCount; ++i) m_pConstants[i]->Assign(other->m_pConstants[i]);
}

bool CExtensionFile::LoadFromExeStream(CStream* stream) {
  if (stream->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
  ReadText(stream, &m_pFileName);
  m_kind = stream->ReadInteger();
  ReadText(stream, &m_pInit);
  ReadText(stream, &m_pFinal);
  // A nested element whose mark is refused stays in the array at its defaults. The next element
  // reads from just after that mark.
  SetFunctionsCount(ReadCount(stream));
  for (int i = 0; i < m_functionCount; ++i) m_pFunctions[i]->LoadFromExeStream(stream);
  SetConstantsCount(ReadCount(stream));
  for (int i = 0; i < m_constantCount; ++i) m_pConstants[i]->LoadFromExeStream(stream);
  return true;
}

// ---- CExtensionPackage

CExtensionPackage::CExtensionPackage() { Clear(); }

CExtensionPackage::~CExtensionPackage() {
  QJStrFree(m_pFolder);
  QJStrFree(m_pName);
  QJStrFree(m_pClassName);
  Resize(&m_pIncludes, &m_includeCount, 0);
}

void CExtensionPackage::SetFolder(const char* folder) { SetText(&m_pFolder, folder); }
void CExtensionPackage::SetName(const char* name) { SetText(&m_pName, name); }
void CExtensionPackage::SetClassName(const char* name) { SetText(&m_pClassName, name); }
void CExtensionPackage::SetIncludesCount(int count) { Resize(&m_pIncludes, &m_includeCount, count); }
CExtensionFile* CExtensionPackage::GetIncludes(int index) const { return At(m_pIncludes, m_includeCount, index); }

CExtensionFunction* CExtensionPackage::FunctionFindName(const char* name) const {
  for (int i = 0; i < m_includeCount; ++i)
    if (CExtensionFunction* f = m_pIncludes[i]->FunctionFindName(name)) return f;
  return nullptr;
}

CExtensionFunction* CExtensionPackage::FunctionFindId(int id) const {
  for (int i = 0; i < m_includeCount; ++i)
    if (CExtensionFunction* f = m_pIncludes[i]->FunctionFindId(id)) return f;
  return nullptr;
}

CExtensionConstant* CExtensionPackage::ConstantFindName(const char* name) const {
  for (int i = 0; i < m_includeCount; ++i)
    if (CExtensionConstant* c = m_pIncludes[i]->ConstantFindName(name)) return c;
  return nullptr;
}

void CExtensionPackage::Assign(const CExtensionPackage* other) {
  if (other == nullptr || other == this) return;
  SetName(other->m_pName);
  SetFolder(other->m_pFolder);
  SetIncludesCount(other->m_includeCount);
  for (int i = 0; i < m_includeCount; ++i) m_pIncludes[i]->Assign(other->m_pIncludes[i]);
}

void CExtensionPackage::Clear() {
  QJStrFree(m_pName);
  QJStrFree(m_pClassName);
  // The freed pointers are nulled so that the destructor or a later setter does not free them a
  // second time.
  m_pName = m_pClassName = nullptr;
  Resize(&m_pIncludes, &m_includeCount, 0);
  char folder[32];
  // Each Clear, the constructor's included, takes one draw from the generator behind QJRandom. The
  // old folder text is freed by SetFolder.
  std::snprintf(folder, sizeof folder, "temp%d", static_cast<int>(QJRandom(999)));
  SetFolder(folder);
}
