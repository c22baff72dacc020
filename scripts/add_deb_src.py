#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Adds a deb-src entry for one archive, suite and component to APT's sources.

Usage: add_deb_src.py URI SUITE COMPONENT

Called by scripts/qt-cache.sh (for each build-qt-*.sh) when APT lists no source of the
qt6-base that the installed qt6-base-dev-tools came from. The entry copies the signing options
of the entry that already lists the archive and suite (deb822 or one-line format), so that APT
sees one source with one key.
"""
import glob, re, sys
if len(sys.argv) != 4:
    sys.exit('usage: add_deb_src.py URI SUITE COMPONENT  (called by scripts/qt-cache.sh)')
uri, suite, component = sys.argv[1:]
out = None
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in re.split(r'\n\s*\n', open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            m = re.match(r'^([A-Za-z-]+):\s*(.*)$', line)
            if m:
                fields[m.group(1).lower()] = m.group(2)
        if uri.rstrip('/') in [u.rstrip('/') for u in fields.get('uris', '').split()] and \
                suite in fields.get('suites', '').split():
            out = ('Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' %
                   (uri, suite, component))
            if 'signed-by' in fields:
                out += 'Signed-By: %s\n' % fields['signed-by']
            break
    if out:
        break
if out is None:
    for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
        try:
            lines = open(path).read().splitlines()
        except OSError:
            continue
        for line in lines:
            m = re.match(r'^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s', line)
            if m and m.group(2).rstrip('/') == uri.rstrip('/') and m.group(3) == suite:
                out = 'deb-src %s%s %s %s\n' % (m.group(1) or '', uri, suite, component)
                break
        if out:
            break
if out is None:
    out = 'deb-src %s %s %s\n' % (uri, suite, component)
    name = '/etc/apt/sources.list.d/valmora-deb-src.list'
else:
    name = ('/etc/apt/sources.list.d/valmora-deb-src.sources' if out.startswith('Types')
            else '/etc/apt/sources.list.d/valmora-deb-src.list')
open(name, 'w').write(out)
print('qt-cache.sh: added ' + name + ' for the source of qt6-base', file=sys.stderr)
