#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and demonstrates with, when any is
# missing. Quick when everything is already there; works as root without a terminal.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libqt6opengl6-dev
    libqcustomplot-dev libqcustomplot2.1-qt6 libxlsxwriter-dev
    fonts-dseg fonts-noto-cjk xvfb xauth
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-14 libclang-rt-14-dev
    libmodbus-dev socat mbpoll python3-pymodbus python3-serial python3-serial-asyncio
    sqlite3 python3-openpyxl poppler-utils libxml2-utils python3-odf odt2txt unrtf python3-pil
    imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
