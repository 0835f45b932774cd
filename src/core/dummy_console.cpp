/*
 * Defines the shared discarding console; Create always reports success.
 */
#include "core/dummy_console.h"

constinit DummyConsole g_dummyConsole;

bool DummyConsole::Create(wchar_t const* /*title*/, bool /*flag*/) { return true; }

void DummyConsole::Output(char const* /*format*/, ...) {}
