#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
      nlohmann-json3-dev fonts-noto-color-emoji fonts-comic-neue fonts-dejavu-core
      libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
      libhunspell-dev hunspell-id hunspell-en-us  # the word lists the level-table tests read
      xvfb)  # the benchmark measures the real window under Xvfb where there is no display
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
