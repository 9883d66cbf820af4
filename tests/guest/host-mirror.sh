#!/usr/bin/env bash
# Prints the Debian archive the host installs bookworm from, as its apt
# sources name it (deb822 .sources files or one-line lists).
set -euo pipefail

shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  # Stanza by stanza: the first one for a plain bookworm suite.
  uri=$(awk '
    /^[[:space:]]*$/ { if (uris != "" && suites ~ /(^| )bookworm( |$)/) { print uris; exit } uris = ""; suites = ""; next }
    /^URIs:/ { uris = $2 }
    /^Suites:/ { $1 = ""; suites = $0 " " }
    END { if (uris != "" && suites ~ /(^| )bookworm( |$)/) print uris }
  ' "$f" | head -1)
  [ -n "$uri" ] && { echo "$uri"; exit 0; }
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  uri=$(awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } if ($(i+1) == "bookworm") { print $i; exit } }' "$f")
  [ -n "$uri" ] && { echo "$uri"; exit 0; }
done
echo "host-mirror.sh: no Debian bookworm archive in the host's apt sources" >&2
exit 1
