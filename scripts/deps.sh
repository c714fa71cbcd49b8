# Debian packages the build, the tests and the game need; sourced by scripts/test and scripts/play.
# Installs only what is missing, so a warm machine starts at once.
LOOKABOUT_PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libglm-dev libfmt-dev libsqlite3-dev nlohmann-json3-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libasound2-dev fonts-noto-cjk libstb-dev
    libgl1-mesa-dri libegl-mesa0 xvfb xauth
    librecast-dev
    libsystemd-dev dbus
)
# The browser version (scripts/play --web) and its test in scripts/test: Debian's Emscripten, and
# Chromium to run the page headless.
LOOKABOUT_WEB_PACKAGES=(emscripten ccache chromium)
# Only scripts/fuzz needs these: Debian's clang with its libFuzzer and sanitizer runtimes.
LOOKABOUT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs what is missing of LOOKABOUT_PACKAGES and of any packages named as arguments.
lookabout_install_missing() {
    local missing=()
    local pkg
    for pkg in "${LOOKABOUT_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
