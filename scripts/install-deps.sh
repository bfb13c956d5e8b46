#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need. Idempotent:
# packages already present are left alone, and the package lists are refreshed only when
# something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # nm for the export lists of the built libraries
  binutils
  # XML: reference parser for the document class and its checks
  libxml2-dev libxml2-utils
  # code pages
  libc-bin locales
  # host: model files, session scripts, renders (the CJK font of sheet texts through fontconfig)
  nlohmann-json3-dev liblua5.1-0-dev lua5.1 libcairo2-dev libpng-dev fontconfig libfontconfig-dev fonts-wqy-zenhei
  # host tests: transforms checked against an independent linear-algebra library
  libeigen3-dev
  # headless UI: GDI text through pango with the same CJK font, TIFF images
  libpango1.0-dev libtiff-dev
  # the graphics window of the host: an off-screen OpenGL context (Mesa)
  libosmesa6-dev
  # sheet pictures checked by a real TIFF reader
  libtiff-tools
  # QR and bar codes: reference encoders and real decoders
  libqrencode-dev zint libzint-dev zbar-tools zxing-cpp-tools netpbm
  # PDF layer (zlib compresses its page contents) and PDF checks (the font draws the marker
  # texts of the test PDFs)
  libqpdf-dev zlib1g-dev qpdf poppler-utils fonts-dejavu-core
  # DXF fixtures and what they show (the DXF library reads DXF itself)
  python3-ezdxf
  # ISO 286 table generator, re-run by the tolerance tests
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
