# shellcheck shell=bash
# Setting up and building, for ./kvds, ./check and the other commands. Everything made lies under build/.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev libboost-dev libwine-dev wine wine64
    cmake ninja-build dpkg-dev gcc libc6-dev make tcl)
test_packages=(googletest clang-format python3 python3-mutagen ffmpeg lame libimage-exiftool-perl genisoimage udftools
    libole-storage-lite-perl libspreadsheet-writeexcel-perl openssl libheif-examples libopenjp2-tools vcdimager)

say() { printf '%s\n' "$*" >&2; }

fail() {
    say "${0##*/}: $*"
    exit 1
}

# Runs a command and shows its output only when it fails.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 </dev/null || status=$?
    ((status == 0)) || tail -n 60 "$log" >&2
    rm -f "$log"
    return $status
}

# Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s\n' "${1//\//\\}"; }

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

update_package_lists() {
    [[ -z ${lists_updated-} ]] || return 0
    ((EUID == 0)) || sudo -v || fail "installing packages needs root or sudo"
    quietly as_root apt-get update || fail "cannot read Debian's package lists"
    lists_updated=1
}

install_packages() {
    (($(dpkg-query -W -f '${db:Status-Status}\n' "$@" 2>/dev/null | grep -cx installed) >= $#)) && return 0
    say "Installing Debian packages: $*"
    if [[ $* == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
        lists_updated=
    fi
    update_package_lists
    quietly as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" ||
        fail "cannot install the packages"
}

# private_apt FOLDER TYPE RELEASE ARGS...: apt-get, in FOLDER, on a list of its own that names the system's mirrors.
# The system's set-up stays as it is.
private_apt() {
    local folder=$1 type=$2 release=$3 keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    shift 3
    local filter=('Identifier: Packages' 'Origin: Debian')
    [[ $release == '$(RELEASE)' ]] || filter+=('Codename: bookworm')
    [[ -n $(apt-get indextargets "${filter[@]}") ]] || update_package_lists
    mkdir -p "$folder/lists/partial"
    apt-get indextargets --format "$type [arch=amd64 signed-by=$keyring] \$(REPO_URI) $release main" "${filter[@]}" |
        sort -u >"$folder/list"
    local options=(-o Dir::Etc::sourcelist="$folder/list" -o Dir::Etc::sourceparts=- -o Dir::State::lists="$folder/lists"
        -o Dir::Cache="$folder")
    (cd "$folder" && quietly apt-get "${options[@]}" update && quietly apt-get "${options[@]}" "$@")
}

# Debian has no MinGW builds of TinyXML and SQLite, so its patched sources are compiled here.
fetch_sources() {
    local sources=$root/build/sources work=$root/build/sources.part
    [[ ! -d $sources ]] || return 0
    say "Fetching Debian's sources of TinyXML and SQLite"
    rm -rf "$work"
    private_apt "$work/apt" deb-src '$(RELEASE)' source tinyxml sqlite3 || fail "cannot fetch the sources"
    (cd "$work"/apt/sqlite3-*/ && quietly ./configure --disable-tcl && quietly make sqlite3.c) ||
        fail "cannot prepare SQLite"
    mkdir -p "$work/sqlite3/include"
    cp "$work"/apt/sqlite3-*/sqlite3.c "$work/sqlite3/"
    cp "$work"/apt/sqlite3-*/sqlite3.h "$work/sqlite3/include/"
    mv "$work"/apt/tinyxml-*/ "$work/tinyxml"
    rm -rf "$work/apt"
    mv "$work" "$sources"
}

# configure BUILD [CMAKE OPTIONS...]: BUILD is x86, x64, guarded (x64 with memory checks) or native (portable code).
configure() {
    local build=$1 windows=(--toolchain "$root/cmake/MinGW.cmake")
    shift
    case $build in
    x86) set -- "$@" "${windows[@]}" -DKVDS_CPU=i686 ;;
    x64) set -- "$@" "${windows[@]}" -DKVDS_CPU=x86_64 ;;
    guarded) set -- "$@" "${windows[@]}" -DKVDS_CPU=x86_64 -DKVDS_GUARDED=ON ;;
    native) set -- "$@" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ;;
    esac
    [[ $build == native ]] || fetch_sources
    quietly cmake -S "$root" -B "$root/build/$build" -G Ninja "$@" || fail "cannot configure the $build build"
}

# build_product [TARGET...]: the x64 DLLs and the console program, and any further targets.
build_product() {
    local build=$root/build/x64 targets=(KVDataServices KVCommonFramework kvds "$@")
    install_packages "${build_packages[@]}"
    [[ -f $build/build.ninja ]] || configure x64 -DKVDS_TESTS=OFF
    [[ $(ninja -C "$build" -n "${targets[@]}" 2>&1) == *"no work to do"* ]] && return 0
    say "Building KVDataServices for x64 (some minutes, the first time)"
    quietly ninja -C "$build" "${targets[@]}" || fail "the build failed"
}

# register_product FOLDER: installs the x64 DLLs in the Wine prefix of FOLDER, unless they are there already.
register_product() {
    local bin=$root/build/x64/bin stamp=$1/wine/registered
    [[ $stamp -nt $bin/KVDataServices.dll && $stamp -nt $bin/KVCommonFramework.dll && $(<"$stamp") == "$bin" ]] && return 0
    say "Registering the DLLs in the Wine prefix ${1#"$root/"}/wine"
    (cd "$bin" && "$root/scripts/wine" "$1" regsvr32 /s KVCommonFramework.dll KVDataServices.dll) ||
        fail "cannot register the DLLs"
    echo "$bin" >"$stamp"
}
