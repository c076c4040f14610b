#!/usr/bin/env bash
# Each manual page formats without a single groff warning and opens with
# `man -l`. Exit 77: skipped (groff or man is missing).
#   man_pages_test.sh PAGE...
set -euo pipefail

for tool in groff man; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

status=0
for page in "$@"; do
  warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null) || true
  if [[ -n $warnings ]]; then
    echo "FAILED: $page: $warnings" >&2
    status=1
  fi
  rendered=$(MANPAGER=cat man -l "$page" 2>&1) || true
  if [[ $rendered != NAME* && $rendered != *$'\n'NAME* ]]; then
    echo "FAILED: man -l $page shows no NAME section" >&2
    status=1
  fi
done
((status == 0)) && echo "passed: $# manual pages"
exit "$status"
