#!/usr/bin/env bash
# The API reference build: the public headers pass doxygen's strict settings
# (docs/Doxyfile.in: an undocumented public name is an error), and those
# settings do fail a header with an undocumented public member, naming it,
# while they leave protected and private members and detail namespaces alone.
# Usage: docs_test.sh BUILD_DOXYFILE
set -uo pipefail
doxyfile=$1
doxygen=${DOXYGEN:-doxygen}
command -v "$doxygen" >/dev/null 2>&1 || { echo "doxygen missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# 1. The public headers, as the docs target builds them (HTML into a scratch folder).
if ! { cat "$doxyfile"; echo "OUTPUT_DIRECTORY = \"$dir/out\""; } | "$doxygen" - >"$dir/log" 2>&1; then
    echo "FAIL: the API reference does not build:"
    grep -E 'warning|error' "$dir/log" | sort -u
    fail=1
fi

# 2. The same settings on a small header: one public member without a comment.
cat >"$dir/Probe.h" <<'HEADER'
/// @file
/// A header for checking the documentation settings.
#pragma once

/// A documented class.
class TProbe {
public:
    /// A documented member.
    int Documented() const;
    int Undocumented() const;

protected:
    int ProtectedHook();

private:
    int FPrivate = 0;
};

/// Helpers of the implementation.
namespace detail {
int Helper();
}
HEADER
{
    grep -v -E '^(INPUT|STRIP_FROM_PATH|STRIP_FROM_INC_PATH|OUTPUT_DIRECTORY)[[:space:]]*=' "$doxyfile"
    echo "INPUT = \"$dir/Probe.h\""
    echo "OUTPUT_DIRECTORY = \"$dir/probe\""
} | "$doxygen" - >"$dir/probe.log" 2>&1
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: an undocumented public member passed"; fail=1; }
grep -q 'Undocumented' "$dir/probe.log" || { echo "FAIL: the undocumented member is not named"; fail=1; }
# Nothing else is reported: not the protected, private or detail names, nor any setting.
if grep -v 'Undocumented' "$dir/probe.log" | grep -E -i 'warning|error'; then
    echo "FAIL: the probe reports more than its undocumented member"
    fail=1
fi
[ $fail -eq 0 ] || cat "$dir/probe.log"
exit $fail
