#pragma once
// Engine messages: a code ("module path.key"), a standard text with placeholders [1], [2], ...
// and an info text holding the info items. The first item is the context; placeholder [n]
// stands for item n+1. Items are stored in the literal syntax, one blank apart, so that any item
// comes back out exactly. Thrown by value.
#include "util/base/util_api.h"
#include "util/str/util_str.h"
#include "util/str/util_strbuf.h"

enum kvx_EUtilSeverity : int {
  kvx_UtilSeverityInfo = 0,
  kvx_UtilSeverityWarning = 1,
  kvx_UtilSeverityError = 2,  // and above: counts as an error
  kvx_UtilSeverityFatal = 3,
};

class KVX_UTIL_API kvx_CUtilMsg {
 public:
  kvx_CUtilMsg() = default;
  kvx_CUtilMsg(const kvx_CUtilStr& code, const kvx_CUtilStr& stdText);
  kvx_CUtilMsg(const kvx_CUtilMsg&) = default;
  kvx_CUtilMsg& operator=(const kvx_CUtilMsg&) = default;
  virtual ~kvx_CUtilMsg();

  kvx_CUtilMsg& AddInfo(const kvx_CUtilStr& item);

  const kvx_CUtilStr& GetCode() const noexcept { return code; }
  const kvx_CUtilStr& GetStdText() const noexcept { return stdText; }
  const kvx_CUtilStr& GetInfo() const noexcept { return info; }
  int GetInfoCount() const noexcept { return infoCount; }

  // The standard text with each [n] replaced by item n+1, in one pass; a placeholder without an
  // item stays as it is.
  kvx_CUtilStr CalcStdText() const;

  // Puts item index (0 is the context) of an info text into out; false, with out empty, when the
  // text has no such item.
  static bool GetInfoFrom(kvx_CUtilStrBuf& out, const char* infoText, int index);

 private:
  kvx_CUtilStr code;
  kvx_CUtilStr stdText;
  kvx_CUtilStr info;
  int infoCount = 0;
};
