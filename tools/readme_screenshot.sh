#!/usr/bin/env bash
# Regenerates the READMEs' pictures from the end-to-end test's own
# screenshots: the English README's main window (the first example loaded and
# run) and the Chinese README's first program (new project, the source and
# its Java, the program's question and its answer, Stop).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
shots=build/e2e-screenshots
python3 tests/e2e/user_walk.py build/app "$shots"

# The main window, cut out of the test's 1600x1000 screen.
crop() { convert "$shots/$1.png" -crop 1391x780+104+110 +repage "$2"; echo "$2 written"; }
mkdir -p docs/zh-CN
crop readme-main-window docs/main-window.png
crop 03-new-project docs/zh-CN/1-new-project.png
crop 04-translated docs/zh-CN/2-source-and-java.png
crop 06b-run-after-stop docs/zh-CN/3-question.png
crop 05-run docs/zh-CN/4-answered.png
crop 06-stop-toast docs/zh-CN/5-stop.png
