# Debian packages the scripts install when missing (sourced, not run).
# Usage: ensure_packages PACKAGE...
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Another install (a second checkout's script) may hold the lock: wait for it.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# nlohmann-json3-dev: the JSON that quarnet-cli prints (header-only, so the
# Windows cross build takes it too).
BUILD_PACKAGES=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev)
# Debian's clang with its sanitizer runtimes: the sanitizer build and the fuzzer.
CLANG_PACKAGES=(clang libclang-rt-14-dev)
# The layout check: one version, as each lays some constructs out its own way.
FORMAT_PACKAGES=(clang-format-14)
# desktop-file-utils, libglib2.0-bin (gio) and appstream: the tests of the menu
# entry and the AppStream metadata.
QT_PACKAGES=(qt6-base-dev qt6-translations-l10n libgl-dev fonts-noto-cjk xvfb xauth desktop-file-utils
  libglib2.0-bin appstream)
# scripts/package: dependencies of the .deb (dpkg-shlibdeps, file) and its checks.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream zip unzip)
# nsis: the setup program, built and tested with the Windows programs;
# fonts-arphic-uming: the Song-style face the Windows tests draw Chinese with.
WINDOWS_PACKAGES=(cmake make nlohmann-json3-dev g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb xauth
  fonts-arphic-uming fonts-noto-cjk imagemagick nsis)
# The 32-bit Windows programs. The 32-bit Wine that runs their tests
# (wine32:i386) is not installed: once installed it is the loader of every
# Wine run, 64-bit ones too, and it needs a kernel that runs 32-bit Linux
# programs. scripts/test-windows uses it where it is there and works, and
# otherwise unpacks it, with qemu-user-static, into a folder of its own
# (scripts/wine32-emulated), for which gcc builds a 32-bit helper library and
# libz-mingw-w64 gives the zlib1.dll that Debian's 32-bit user32.dll imports.
WINDOWS32_PACKAGES=(g++-mingw-w64-i686-posix gcc libz-mingw-w64)
