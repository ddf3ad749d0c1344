# Sourced by the scripts that run an end-to-end test. own_copy EXE BASE copies the programs of
# EXE's folder into BASE/programs/<test> and prints the copy of EXE: what the test puts beside
# itself (the old-system test plants a vivarium.exe) is then that run's alone.
own_copy() {
    local name copy
    name="$(basename "$1" .exe)"
    copy="$2/programs/$name"
    rm -rf "$copy" && mkdir -p "$copy"
    cp "$(dirname "$1")"/*.exe "$copy/"
    cp "$(dirname "$1")"/*.dll "$copy/" 2>/dev/null || true
    echo "$copy/$name.exe"
}
