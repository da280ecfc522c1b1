#!/usr/bin/env bash
# Regenerates the README's picture: the end-to-end test loads and runs the
# first example in the real program, and its screenshot is copied to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
E2E_ONLY=test_example_from_the_home_page \
  python3 tests/e2e/user_walk.py build/app build/e2e-screenshots
mkdir -p docs
convert build/e2e-screenshots/readme-main-window.png -crop 1391x780+104+110 +repage \
  docs/main-window.png
echo "docs/main-window.png written"
