#pragma once
/// \file
/// The string bridge between engine strings (UTF-8) and the toolkit. An engine string survives
/// the way there and back byte for byte: bytes that are not UTF-8 travel as the private-use
/// characters U+100080..U+1000FF. Toolkit text comes back as its UTF-8, except that those
/// carriers turn back into their bytes.
/// \ingroup host_interf
#include <wx/string.h>

#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

/// The toolkit form of str: every well-formed UTF-8 character as itself, every other byte (and
/// each byte of a character in U+100080..U+1000FF) as U+100000 plus the byte. Never empty for
/// a string that is not.
KVX_GUI_INTERF_API wxString kvx_GuiInterfWxStrOfEngStr(const kvx_CUtilStr& str);
/// The engine form of str: its UTF-8, with each carrier U+100080..U+1000FF back as its byte
/// and a value that is no character (a surrogate, past U+10FFFF) as U+FFFD. Two passes straight
/// into the string's text, so a large text is not copied on the way.
KVX_GUI_INTERF_API kvx_CUtilStr kvx_GuiInterfEngStrOfWxStr(const wxString& str);
