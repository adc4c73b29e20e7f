#!/usr/bin/env bash
# Checks that each library exports exactly its public API: the classes, functions and variables
# that LIST names for it (check_exports.txt), each of which it must export. Besides them only
#   - vague-linkage copies of inline code of libstdc++ and the toolkit: weak symbols (nm's V, W
#     and u) of names in std:: and of wx classes, such as template instantiations, the local
#     tables of <charconv> and the vtables and type information of toolkit classes whose virtual
#     functions are all inline. Every library that uses such code may export them; the dynamic
#     linker keeps one copy of each;
#   - the symbols that the linker defines itself (__bss_start, _edata, _end).
# AddressSanitizer's indicator of an exported variable (__odr_asan.NAME) goes with NAME.
# Any other exported name fails: an internal class that got its export macro back, a global
# operator new or delete (which would take over every allocation of the process), a strong
# definition in std:: or of a toolkit class. A library's name gives its tag in LIST:
# libkorvex_gui_util.so.0 is gui_util.
# Usage: check_exports.sh LIST LIBRARY...
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: check_exports.sh LIST LIBRARY..." >&2
  exit 2
fi
list=$1
shift
status=0
for library in "$@"; do
  name=$(basename "$library")
  tag=$(sed -n 's/^libkorvex_\(.*\)\.so.*$/\1/p' <<<"$name")
  # One line a symbol: its nm type, mangled name and demangled name, tab-separated.
  if ! symbols=$(nm -D --defined-only "$library" | awk '{ print $2 "\t" $3 }') ||
    [[ -z $tag ]]; then
    echo "FAIL $name: not a library of the family that nm can read"
    status=1
    continue
  fi
  demangled=$(cut -f2 <<<"$symbols" | c++filt)
  awk -F'\t' -v tag="$tag" -v name="$name" '
    # The entity that a mangled name belongs to: the outermost class or namespace ("std") of a
    # member, the function of a free function, or "" for an operator and other special names,
    # which go by their demangled names.
    function owner(mangled, s) {
      sub(/^__odr_asan\./, "", mangled)  # AddressSanitizer: the indicator of a variable
      if (mangled !~ /^_Z/) return mangled
      s = substr(mangled, 3)
      if (s ~ /^(T[VTISC]|GV)/) s = substr(s, 3)  # vtable, VTT, type info, guard variable
      else if (s ~ /^Th/) sub(/^Thn?[0-9]+_/, "", s)  # non-virtual thunk
      else if (s ~ /^Tv/) sub(/^Tvn?[0-9]+_n?[0-9]+_/, "", s)  # virtual thunk
      if (s ~ /^Z/) s = substr(s, 2)  # an entity local to a function: the function
      if (s ~ /^N/) {
        s = substr(s, 2)
        sub(/^[rVKRO]+/, "", s)
      }
      if (s ~ /^S[tabsiod]/) return "std"
      if (!match(s, /^[0-9]+/)) return ""
      return substr(s, RLENGTH + 1, substr(s, 1, RLENGTH) + 0)
    }
    FILENAME == ARGV[1] {
      if ($0 !~ /^[[:space:]]*(#|$)/) {
        split($0, field, " ")
        if (field[1] == tag) public[substr($0, length(tag) + 2)] = 0
      }
      next
    }
    FILENAME == ARGV[2] { type[FNR] = $1; mangled[FNR] = $2; next }
    {
      symbol = $0
      who = owner(mangled[FNR])
      if (who == "") {
        who = symbol
        sub(/^__odr_asan\./, "", who)
        if (symbol ~ /^operator (new|delete)/) {
          print "FAIL " name ": exports a global " symbol
          failed = 1
          next
        }
      }
      if (who in public) {
        public[who]++
        ours++
      } else if (type[FNR] ~ /^[VWu]$/ && (who == "std" || who ~ /^wx/)) {
        vague[++vagues] = symbol
      } else if (symbol ~ /^(__bss_start|_edata|_end)$/) {
        linker++
      } else {
        print "FAIL " name ": exports " symbol ", which is not of its public API"
        failed = 1
      }
    }
    END {
      for (who in public) {
        listed++
        if (!public[who]) {
          print "FAIL " name ": exports nothing of " who ", which " ARGV[1] " lists"
          failed = 1
        }
      }
      if (!listed) {
        print "FAIL " name ": " ARGV[1] " lists nothing for " tag
        failed = 1
      }
      printf "%s: %d public names (%d symbols), %d symbols of inline libstdc++ and toolkit code, %d of the linker\n",
        name, listed, ours, vagues, linker
      for (i = 1; i <= vagues; i++) print "    " vague[i]
      exit failed
    }
  ' "$list" <(echo "$symbols") <(echo "$demangled") || status=1
done
exit $status
