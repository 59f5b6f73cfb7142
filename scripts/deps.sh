# Installs the Debian packages named in the arguments that are not installed yet.
# Sourced by the run and test scripts.
install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
BUILD_PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev
                libsqlite3-dev libicu-dev zlib1g-dev libx11-dev fonts-liberation)
BUILD_PACKAGES+=(libcups2-dev) # reports are printed through the CUPS API

build_korvanel() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

# The libFuzzer harnesses: clang with its fuzzer and sanitizer run-time libraries.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Sanitizer flags of the test suite's second run: any report ends the test that made it.
SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

build_fuzzers() {
    local dir=$1 seconds=$2
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DKORVANEL_FUZZ=ON -DKORVANEL_FUZZ_SECONDS="$seconds" \
        "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
        >/dev/null
    cmake --build "$dir" -j "$(nproc)" --target korvanel_fuzzers
}

# How many inputs each harness of a ctest log ran.
fuzz_executions() {
    awk '/^[0-9]+\/[0-9]+ Testing: fuzz_/ { name = $3 }
         /stat::number_of_executed_units/ { print name ": " $2 " inputs" }' "$1"
}
