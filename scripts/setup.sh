#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Valmora need, when any is
# missing. Safe to run again: with everything present it only checks and returns.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  qt6-base-dev qt6-base-dev-tools libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  qt6-translations-l10n
  xvfb xauth xdotool xclip imagemagick x11-utils
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream lintian
  locales
)

# The end-to-end tests run the program under de_DE.UTF-8. Listed in /etc/locale.gen, it
# survives a reinstall of the locales package, which regenerates only the listed ones.
ensure_german_locale() {
  if grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null &&
     locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: the locale de_DE.UTF-8 is missing; run 'sudo make setup' once." >&2
    exit 1
  fi
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_german_locale
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run 'sudo make setup' once, or install them with apt-get." >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=1200 update -qq
apt-get -o DPkg::Lock::Timeout=1200 install -y -qq --no-install-recommends "${missing[@]}"
ensure_german_locale
