#pragma once
// The shape the library gives the static table of each of its event-handling classes.
#include <wx/event.h>

// One binding of type for every identifier, without user data, then the closing entry.
void kvx_TestExpectOneCatchAllBinding(const wxEventTable& table, wxEventType type);
