#!/usr/bin/env bash
# Runs a validator and fails when it fails or has anything to say: its
# warnings and hints count as faults too. appstreamcli's pedantic hints are
# not printed without --pedantic, so they do not count.
# Usage: quiet_validate.sh VALIDATOR ARGS...
set -uo pipefail
command -v "$1" >/dev/null || { echo "$1 is missing: scripts/install-deps.sh --test installs it" >&2; exit 1; }
out=$("$@" 2>&1)
status=$?
echo "$out"
[[ $status == 0 ]] || { echo "$1 failed with status $status" >&2; exit 1; }
# appstreamcli reports success on a line of its own; anything else is a finding.
findings=$(grep -v -e '^✔ Validation was successful' -e '^[^ ]*\.metainfo\.xml$' -e '^$' <<<"$out" || true)
[[ -z $findings ]] || { echo "$1 has findings" >&2; exit 1; }
