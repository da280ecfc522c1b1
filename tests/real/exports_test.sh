#!/bin/sh
# The program and its web module export no more than the core's names and
# the module's entry points (platform/gtk/exports.map), besides data the
# program holds for the libraries it links (copy relocations). Exported
# copies of the standard library's templates would be taken by WebKit's
# libraries too.
# Usage: exports_test.sh <program or module>...
set -eu
status=0
for file in "$@"; do
  # C++ names, and code under other names; data and versioned names belong
  # to the libraries.
  names=$(nm -D --defined-only "$file" |
          awk '$3 !~ /@/ && ($3 ~ /^_Z/ || $2 ~ /^[TtWi]$/) { print $3 }' | c++filt)
  if ! echo "$names" | grep -q '^ux::'; then
    echo "$file exports none of the core's names"
    status=1
  fi
  others=$(echo "$names" |
           grep -Ev '^((typeinfo|typeinfo name|vtable|guard variable) for )?ux::|^ux_web_' || true)
  if [ -n "$others" ]; then
    echo "$file exports more than the core's names:"
    echo "$others" | head -20
    status=1
  fi
done
exit $status
