#pragma once
#include "util/base/util_api.h"
#include "util/str/util_str.h"
#include "util/str/util_strbuf.h"

/// The severities of engine messages, passed with each report.
/// \ingroup host_util
enum kvx_EUtilSeverity : int {
  kvx_UtilSeverityInfo = 0,     ///< Information; dropped without a handler.
  kvx_UtilSeverityWarning = 1,  ///< A warning; dropped without a handler.
  kvx_UtilSeverityError = 2,    ///< An error: this and above are thrown without a handler.
  kvx_UtilSeverityFatal = 3,    ///< A fatal error; an error too.
};

/// Engine messages: a code ("module path.key"), a standard text with placeholders [1], [2], ...
/// and an info text holding the info items.
///
/// The first item is the context; placeholder [n] stands for item n+1. Items are stored in the
/// literal syntax, one blank apart, so that any item comes back out exactly. Thrown by value
/// (catch `const kvx_CUtilMsg&`); reported through kvx_CUtilMsgHandler. A code names the unit
/// that raises it: "util/cont/util_array.idx_out_of_range" comes from util/cont/util_array.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilMsg {
 public:
  /// A message with an empty code, text and info.
  kvx_CUtilMsg() = default;
  /// A message without info items yet.
  kvx_CUtilMsg(const kvx_CUtilStr& code, const kvx_CUtilStr& stdText);
  /// A copy of code, text and info.
  kvx_CUtilMsg(const kvx_CUtilMsg&) = default;
  /// Copies code, text and info.
  kvx_CUtilMsg& operator=(const kvx_CUtilMsg&) = default;
  virtual ~kvx_CUtilMsg();

  /// Appends item as the next info item (the first one is the context) and returns this
  /// message, for chains: `msg.AddInfo(info).AddInfo(name)`.
  kvx_CUtilMsg& AddInfo(const kvx_CUtilStr& item);

  /// The code, "module path.key".
  const kvx_CUtilStr& GetCode() const noexcept { return code; }
  /// The standard text with its placeholders.
  const kvx_CUtilStr& GetStdText() const noexcept { return stdText; }
  /// The info text: every item in literal form, one blank apart; GetInfoFrom takes one out.
  const kvx_CUtilStr& GetInfo() const noexcept { return info; }
  /// How many info items were added, the context included.
  int GetInfoCount() const noexcept { return infoCount; }

  /// The standard text with each [n] replaced by item n+1, in one pass; a placeholder without an
  /// item stays as it is. This is the text to show a user.
  kvx_CUtilStr CalcStdText() const;

  /// Puts item index (0 is the context) of an info text into out; false, with out empty, when the
  /// text has no such item.
  static bool GetInfoFrom(kvx_CUtilStrBuf& out, const char* infoText, int index);

 private:
  kvx_CUtilStr code;
  kvx_CUtilStr stdText;
  kvx_CUtilStr info;
  int infoCount = 0;
};
