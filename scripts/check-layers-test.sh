#!/usr/bin/env bash
# The layer check must pass on the tree and fail on each planted breach.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
check() { bash "$here/scripts/check-layers.sh" "$tmp/src"; }
cp -r "$here/src" "$tmp/src"
check >/dev/null || { echo "the tree itself fails the layer check"; exit 1; }

fails=0
plant() {  # file, line to add, words the check must print
    cp "$tmp/src/$1" "$tmp/saved"
    printf '%s\n' "$2" >>"$tmp/src/$1"
    if out="$(check)"; then
        echo "not caught: $2 in $1"; fails=1
    elif ! grep -qF "$3" <<<"$out"; then
        echo "caught without naming it: $2 in $1: $out"; fails=1
    fi
    cp "$tmp/saved" "$tmp/src/$1"
}
plant purchase/frmPurchase.cpp '#include "shell/menu_commands.h"' 'shell/menu_commands.h'
plant sales/frmSaleReturn.cpp '#include "shell/frmmainho.h"' 'shell/frmmainho.h'
plant ui/form_manager_ui.cpp '#include "masters/products.h"' 'ui/ includes the subsystem masters/'
plant common/dates.cpp '#include <QWidget>' 'core file includes <QWidget>'
plant db/database.cpp '#include "common/dates.h"' 'db/ includes common/'
exit $fails
