#pragma once
// The string bridge between engine strings (UTF-8) and the toolkit. An engine string survives
// the way there and back byte for byte: bytes that are not UTF-8 travel as the private-use
// characters U+100080..U+1000FF. Toolkit text comes back as its UTF-8, except that those
// carriers turn back into their bytes.
#include <wx/string.h>

#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

KVX_GUI_INTERF_API wxString kvx_GuiInterfWxStrOfEngStr(const kvx_CUtilStr& str);
KVX_GUI_INTERF_API kvx_CUtilStr kvx_GuiInterfEngStrOfWxStr(const wxString& str);
