#!/usr/bin/env bash
# Installs the Debian packages that are missing: `play` only what building and running the game
# needs, `all` (the default) the test tools too.
set -euo pipefail
PLAY=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
      nlohmann-json3-dev fonts-noto-color-emoji fonts-comic-neue fonts-dejavu-core)
TEST=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils python3
      libhunspell-dev hunspell-id hunspell-en-us  # the word lists the level-table tests read
      xvfb)  # the benchmark measures the real window under Xvfb where there is no display
case "${1:-all}" in
  play) PKGS=("${PLAY[@]}") ;;
  all) PKGS=("${PLAY[@]}" "${TEST[@]}") ;;
  *) echo "usage: $0 [play|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# apt's own progress only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $SUDO apt-get update -qq &&
       $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
