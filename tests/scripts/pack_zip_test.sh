#!/usr/bin/env bash
# The data pack as standard zip tools see it: every entry's CRC-32 verifies,
# and every entry's date is a real one (no month or day 0).
#   pack_zip_test.sh PAK
set -euo pipefail
pak="$1"
command -v unzip >/dev/null || { echo "unzip is not installed (scripts/setup.sh installs it)"; exit 1; }
unzip -tq "$pak"
# zipinfo's -T prints each date as yyyymmdd.hhmmss.
bad=$(unzip -Z -T "$pak" | awk '$7 ~ /^[0-9]{8}\.[0-9]{6}$/ {
  m = substr($7, 5, 2); d = substr($7, 7, 2); if (m < 1 || m > 12 || d < 1 || d > 31) print $NF }')
entries=$(unzip -Z -1 "$pak" | wc -l)
[ "$entries" -gt 0 ] || { echo "no entries listed in $pak"; exit 1; }
if [ -n "$bad" ]; then
  echo "entries with an invalid date:"
  echo "$bad"
  exit 1
fi
echo "$entries entries verified"
