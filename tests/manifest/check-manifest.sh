#!/usr/bin/env bash
# check-manifest.sh MANIFEST: the program's manifest is one that the loader of Windows XP SP2 and
# SP3 reads (Common Controls 6, so visual styles) and whose sections for later systems XP skips,
# and it keeps its DPI settings. Windows 9x and 2000 read no manifest.
set -uo pipefail
m="$1"
bad=0
need() { # pattern, what it means
    grep -Eq "$1" "$m" || { echo "FAILED: $2"; bad=1; }
}
refuse() { # pattern, what it means
    ! grep -Eq "$1" "$m" || { echo "FAILED: $2"; bad=1; }
}
need '^<\?xml version="1.0" encoding="UTF-8" standalone="yes"\?>' "the XML declaration XP reads (UTF-8, standalone)"
refuse $'^\xEF\xBB\xBF' "a byte-order mark before the XML declaration"
need '<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">' "the root XP knows: asm.v1, manifest version 1.0"
need '<assemblyIdentity type="win32" name="[A-Za-z0-9.]+" version="[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+"' \
    "the program's own identity with a version of four numbers, as XP requires"
# Common Controls 6: the dependency as XP SP2 and later resolve it.
tr -s ' \n' ' ' <"$m" | grep -Eq '<dependency> <dependentAssembly> <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="\*" publicKeyToken="6595b64144ccf1df" language="\*"/> </dependentAssembly> </dependency>' ||
    { echo "FAILED: the dependency on Common Controls 6.0.0.0"; bad=1; }
# What only later systems read sits in namespaces XP skips; trustInfo in the one XP knows.
need '<application xmlns="urn:schemas-microsoft-com:asm.v3">' "windowsSettings inside asm.v3's application"
need '<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">' "supportedOS inside compatibility.v1"
need '<trustInfo xmlns="urn:schemas-microsoft-com:asm.v2">' "trustInfo in asm.v2"
refuse '<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">' "trustInfo in asm.v3, which XP SP2 may fail on"
# The DPI settings stay.
need '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' "dpiAware true/pm"
need '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
    "dpiAwareness PerMonitorV2, PerMonitor"
# Well formed: every element that opens closes, in order (comments and the declaration aside).
sed -e 's/<!--.*-->//g' "$m" | awk '/<!--/ { skip = 1 } skip { if (/-->/) skip = 0; next } { print }' |
    grep -o '<[^>]*>' | awk '
    /^<\?/ { next }
    /\/>$/ { next }
    /^<\// { name = substr($0, 3); sub(/[ >].*/, "", name)
             if (depth == 0 || stack[depth] != name) { print "FAILED: </" name "> closes " (depth ? stack[depth] : "nothing"); bad = 1; exit 1 }
             depth--; next }
    { name = substr($0, 2); sub(/[ >].*/, "", name); stack[++depth] = name }
    END { if (!bad && depth != 0) { print "FAILED: " stack[depth] " never closes"; exit 1 } }' || bad=1
[ $bad -eq 0 ] && echo "PASSED: $m is read by XP SP2/SP3 and keeps its DPI settings"
exit $bad
