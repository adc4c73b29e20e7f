#pragma once
// The string bridge between engine strings (UTF-8) and the toolkit. Lossless both ways: bytes
// that are not UTF-8 are carried through private-use characters and come back unchanged.
#include <wx/string.h>

#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

KVX_GUI_INTERF_API wxString kvx_GuiInterfWxStrOfEngStr(const kvx_CUtilStr& str);
KVX_GUI_INTERF_API kvx_CUtilStr kvx_GuiInterfEngStrOfWxStr(const wxString& str);
