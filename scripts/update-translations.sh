#!/usr/bin/env bash
# Refreshes resources/translations/*.ts from the tr() texts under src/.
# Simplified Chinese is the source language. After running it, fill the new
# entries of EN.ts and zh_TW.ts (Qt Linguist, or by hand); zh_CN.ts needs no
# translations. No line numbers are stored, so the files only change where
# texts change.
set -euo pipefail
cd "$(dirname "$0")/.."
for lang in zh_CN zh_TW EN; do
  case $lang in EN) target=en ;; *) target=$lang ;; esac
  lupdate -silent -recursive -locations none -no-obsolete \
    -source-language zh_CN -target-language "$target" \
    src -ts "resources/translations/$lang.ts"
done
