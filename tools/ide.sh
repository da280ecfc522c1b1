#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the IDE on the current display
# (or on a virtual one when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -n "${DISPLAY:-}" ]; then
  exec build/app/ux-java
else
  echo "No DISPLAY: starting the IDE on a virtual screen (Xvfb)." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/app/ux-java
fi
