#!/usr/bin/env bash
# Builds the browser build for the web tests into $1. Exit 77 (skipped) only when the toolchain cannot
# be installed here; then $1.skipped tells the other web tests to skip too.
set -uo pipefail
out=$1
cd "$(dirname "$0")/../.." || exit 1
. scripts/deps.sh
. platform/web/toolchain.sh
rm -f "$out.skipped"
if ! vellomar_install_web_deps; then
    echo "the web toolchain cannot be installed on this machine: web tests skipped"
    touch "$out.skipped"
    exit 77
fi
vellomar_web_build "$out" vellomar vellomar_web
