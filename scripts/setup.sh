#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages, only when missing.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# LibreOffice Calc (headless) opens ZKRSum's tables as a spreadsheet user
# would, Chromium (headless) its page as a browser would; tidy checks the page;
# tmux is the terminal in which ZKRSum's progress line is seen.
pkgs=(g++-mingw-w64-i686 cmake make python3 wine wine32:i386 xvfb xauth xdotool
      x11-utils imagemagick locales fonts-ipafont fonts-ipafont-gothic googletest
      libreoffice-calc-nogui chromium tidy tmux)
# A 64-bit prefix, where the collector runs under WOW64, needs the 64-bit loader.
[ "$(dpkg --print-architecture)" != amd64 ] || pkgs+=(wine64)
for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]}"
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi

# Wine takes its ANSI code page (932) from the Japanese UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
    echo "setup: generating ja_JP.UTF-8"
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
