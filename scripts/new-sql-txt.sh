#!/usr/bin/env bash
# Gives an application folder without Sql.txt one for the embedded engine and
# a main database name, readable by its owner only: the file may later hold a
# PostgreSQL password. Usage: new-sql-txt.sh FOLDER
set -euo pipefail
folder="$1"
[ -f "$folder/Sql.txt" ] && exit 0
umask 077
printf 'sqlite\r\nVavRetailMain\r\n' > "$folder/Sql.txt"
