#!/usr/bin/env bash
# Fails when the layering of src/ is broken: the core library (every file not
# named frm* or *_ui.*) must not see Qt Widgets or Qt Gui, the bottom folder
# db/ includes no other folder of src/, and core folders include each other
# without a cycle. The forms' toolkit ui/ sits above common/ and db/ and
# below every subsystem's forms: it includes no subsystem, and no file outside
# shell/ includes the shell's windows or menus (its frm*/*_ui headers or
# menu_commands.h).
# Usage: check-layers.sh [source folder]   (default: the tree's src/)
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"
python3 - <<'PY'
import collections, glob, os, re, sys
bad = []
edges = collections.defaultdict(set)
for f in sorted(glob.glob('*/*.h') + glob.glob('*/*.cpp') + glob.glob('*/*/*.h') + glob.glob('*/*/*.cpp')):
    parts = f.split('/')
    folder, name = parts[0], parts[-1]
    text = open(f, encoding='utf-8').read()
    for m in re.finditer(r'#include\s*"([a-z_]+)/([^"]+)"', text):
        other, header = m.group(1), m.group(2)
        if folder == 'ui' and other not in ('ui', 'common', 'db'):
            bad.append(f'{f}: the forms\' toolkit ui/ includes the subsystem {other}/')
        if folder != 'shell' and other == 'shell' and (
                header.startswith('frm') or '_ui.' in header or header == 'menu_commands.h'):
            bad.append(f'{f}: includes the shell\'s windows or menus (shell/{header})')
    if name.startswith('frm') or '_ui.' in name or name.startswith('pch_'):
        continue
    for m in re.finditer(r'#include\s*<(Qt(?:Widgets|Gui)[^>]*|Q(?:Widget|Application|MessageBox|Dialog|Painter|Image|Pixmap|Color|Font)\b[^>]*)>', text):
        bad.append(f'{f}: core file includes <{m.group(1)}>')
    for m in re.finditer(r'#include\s*"([a-z_]+)/[^"]+"', text):
        other = m.group(1)
        if other == folder:
            continue
        if folder == 'db':
            bad.append(f'{f}: the bottom folder db/ includes {other}/')
        edges[folder].add(other)
# cycles between core folders
state = {}
def visit(n, path):
    state[n] = 1
    for m in sorted(edges.get(n, ())):
        if state.get(m) == 1:
            bad.append('include cycle: ' + ' -> '.join(path[path.index(m):] + [m]))
        elif m not in state:
            visit(m, path + [m])
    state[n] = 2
for n in sorted(edges):
    if n not in state:
        visit(n, [n])
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
