#pragma once
// The global variables object and the head of the variable scope chain.
class QJObjectBase;

// The global object: made by the loader, generation 3, a collector root of generation 3.
extern QJObjectBase* g_pGlobal;
// The innermost scope object; each scope links to the next outer one through m_pScope.
extern QJObjectBase* g_pScopeHead;
