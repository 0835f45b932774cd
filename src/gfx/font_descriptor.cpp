// TFont: the stored fields of a font descriptor.
#include "gfx/font_descriptor.h"

#include "core/memory_manager.h"
#include "core/rvalue.h"

IQJFont::~IQJFont() = default;

TFont::~TFont() { MemoryManager::Free(m_pName); }

void TFont::SetColor(unsigned colour) {
  m_Color = colour;
  Create();
}

// The name is copied before the old one is freed, so passing this descriptor's own GetName()
// result still works.
void TFont::SetName(const char* name) {
  char* copy = QJStrDup(name);
  MemoryManager::Free(m_pName);
  m_pName = copy;
  Create();
}

void TFont::SetSize(float size) {
  m_Size = size;
  Create();
}

void TFont::SetStyle(unsigned style) {
  m_Style = style;
  Create();
}

// Only the name goes through a setter; the other fields are written directly, so Create runs once
// per copy.
void TFont::Assign(IQJFont* other) {
  if (other == nullptr || other == this) return;
  m_Color = other->GetColor();
  SetName(other->GetName());
  m_Size = other->GetSize();
  m_Style = other->GetStyle();
  m_Handle = other->GetQJHandle();
}
