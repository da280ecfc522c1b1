#!/usr/bin/env bash
# Installs what is missing (Debian packages, the Chinese locales, the editor's npm
# package), then configures and builds. Safe to run again: it only does what
# is not done yet. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libx11-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev duktape-dev
  openjdk-17-jdk-headless locales xdg-utils
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick fonts-wqy-microhei python3
  openbox
  python3-gi gir1.2-gtk-3.0
  ibus ibus-gtk3 ibus-libpinyin dbus-x11
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian; only a machine without
# npm gets Debian's.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The hidden shell runs javac and java in the Chinese UTF-8 locale (the
# locale of a Chinese desktop too); the benches compare against the GBK one.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.gbk$'; then
  echo "setup: generating the zh_CN.GBK locale"
  localedef -i zh_CN -f GBK zh_CN.GBK
fi

want=$(node -p "require('./package.json').dependencies['monaco-editor']")
have=$(node -p "try{require('./node_modules/monaco-editor/package.json').version}catch(e){''}")
if [ "$want" != "$have" ]; then
  echo "setup: installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
