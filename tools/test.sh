#!/usr/bin/env bash
# Sets up like tools/ide.sh, then runs every test: the unit tests, the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# tests on real components (JDK, shell, HTTP, GTK and WebKit under Xvfb).
# The standard Release type is built once as well: at -O3 the compiler
# warns where the other types do not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

# The GTK tests find their windows by title with xdotool, which reads titles
# in the locale's character set: without a UTF-8 locale (a fresh machine, or
# sudo where the system has none set) it finds none.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE
fi

echo "== unit and real-component tests (under Xvfb)"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600

echo "== unit tests under ASan and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Asan -DUX_WITH_GUI=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target ux_unit_tests
ctest --test-dir build-asan -L unit --output-on-failure -j"$(nproc)" --timeout 600

echo "== the Release build"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
