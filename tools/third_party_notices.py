#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes THIRD-PARTY-NOTICES.txt for a program that links a static Qt.

Everything listed comes from the Qt build itself, as kept beside the installed Qt in
<prefix>/attribution/ by scripts/build-qt-mingw.sh:

  source/           every qt_attribution.json of the qtbase source that was built, with the
                    licence files they name
  CMakeCache.txt    the configure results: which features were on (QT_FEATURE_*), the target
  config.summary    which Qt modules were built
  debian-copyright  the source package's copyright file, for Qt's own copyright line

Qt comes first, then each third-party part of the source that the configured modules and
features compile in, with its name, version, licence, copyright and the licence's text. Which
feature brings in which part is the table RULES below; a qt_attribution.json entry that the
table does not know stops the run, so that a new Qt cannot drop or add a notice unnoticed.

Usage:
  third_party_notices.py --attribution DIR --program NAME --output FILE
                         [--also "TITLE=FILE"]...
--also appends another file verbatim as a section of its own (the copyright of something else
the program carries, such as fonts or translations).
"""

import argparse
import glob
import json
import os
import re
import sys
import textwrap

# When each qt_attribution.json entry is compiled into the libraries, by its Id: a test of the
# build's features (f), the Qt modules built (m) and the target's platform (p).
RULES = {
    # Qt Core
    "zlib": lambda f, m, p: not f("system_zlib"),
    "doubleconversion": lambda f, m, p: f("doubleconversion") and not f("system_doubleconversion"),
    "pcre2": lambda f, m, p: f("regularexpression") and not f("system_pcre2"),
    "pcre2-sljit": lambda f, m, p: f("regularexpression") and not f("system_pcre2"),
    "easing": lambda f, m, p: f("easingcurve"),
    "tinycbor": lambda f, m, p: f("cborstreamreader") or f("cborstreamwriter"),
    "blake2": lambda f, m, p: not f("system_libb2"),
    "md4": lambda f, m, p: True,
    "md5": lambda f, m, p: True,
    "sha1": lambda f, m, p: True,
    "sha3_endian": lambda f, m, p: True,
    "sha3_keccak": lambda f, m, p: True,
    "rfc6234": lambda f, m, p: True,
    "siphash": lambda f, m, p: True,
    "unicode-character-database": lambda f, m, p: True,
    "unicode-cldr": lambda f, m, p: True,
    "forkfd": lambda f, m, p: f("process") and p != "windows",
    "qeventdispatcher_cf": lambda f, m, p: p == "macos",
    # Qt Gui
    "grayraster": lambda f, m, p: m("Gui"),
    "smooth-scaling-algorithm": lambda f, m, p: m("Gui"),
    "xserverhelper": lambda f, m, p: m("Gui"),
    "webgradients": lambda f, m, p: m("Gui"),
    "aglfn": lambda f, m, p: m("Gui"),
    "icc-sRGB-color-profile": lambda f, m, p: m("Gui"),
    "harfbuzz-ng": lambda f, m, p: m("Gui") and f("harfbuzz") and not f("system_harfbuzz"),
    "libpng": lambda f, m, p: m("Gui") and f("png") and not f("system_png"),
    "md4c": lambda f, m, p: (m("Gui") and f("textmarkdownreader")
                             and not f("system_textmarkdownreader")),
    "freetype": lambda f, m, p: m("Gui") and f("freetype") and not f("system_freetype"),
    "freetype-zlib": lambda f, m, p: m("Gui") and f("freetype") and not f("system_freetype"),
    "freetype-bdf": lambda f, m, p: m("Gui") and f("freetype") and not f("system_freetype"),
    "freetype-pcf": lambda f, m, p: m("Gui") and f("freetype") and not f("system_freetype"),
    "libjpeg": lambda f, m, p: m("Gui") and f("jpeg") and not f("system_jpeg"),
    "pixman": lambda f, m, p: m("Gui") and f("neon"),
    "opengl-headers": lambda f, m, p: m("Gui") and f("opengl"),
    "opengl-es2-headers": lambda f, m, p: m("Gui") and f("opengl"),
    "VulkanMemoryAllocator": lambda f, m, p: m("Gui") and f("vulkan"),
    "vulkan-xml-spec": lambda f, m, p: m("Gui") and f("vulkan"),
    "xcb-xinput": lambda f, m, p: m("Gui") and f("xcb"),
    "cocoa-platform-plugin": lambda f, m, p: p == "macos",
    "android-native-style": lambda f, m, p: p == "android",
    # The fonts of the WebAssembly platform plugin: scripts/build-qt-wasm.sh leaves them out.
    "vera_font": lambda f, m, p: False,
    "dejayvu": lambda f, m, p: False,
    # Other modules
    "libpsl": lambda f, m, p: m("Network"),
    "psl": lambda f, m, p: m("Network"),
    "libdbus-1-headers": lambda f, m, p: m("D-Bus"),
    "valgrind": lambda f, m, p: m("Testlib"),
    "cycle": lambda f, m, p: m("Testlib"),
    "linuxperf": lambda f, m, p: m("Testlib"),
    # Parts of the build system and of packaging tools, never in a library.
    "extra-cmake-modules": lambda f, m, p: False,
    "kwin": lambda f, m, p: False,
    "android-gradle-wrapper": lambda f, m, p: False,
}

RULE = "=" * 78


class NoticeError(Exception):
    pass


def read_cache(path):
    """The CMake cache as a dict of name -> value."""
    values = {}
    with open(path, encoding="utf-8", errors="replace") as stream:
        for line in stream:
            match = re.match(r"^([A-Za-z_][A-Za-z0-9_.+-]*):[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    return values


def read_modules(path):
    """The Qt modules that config.summary says were built ("Qt Gui ... yes" gives "Gui")."""
    modules = {"Core"}
    with open(path, encoding="utf-8", errors="replace") as stream:
        for line in stream:
            match = re.match(r"^\s+Qt ([A-Za-z-]+) \.+ yes$", line.rstrip())
            if match:
                modules.add(match.group(1))
    return modules


def platform_of(mkspec):
    for prefix, platform in (("win32-", "windows"), ("macx-", "macos"), ("android-", "android"),
                             ("wasm-", "wasm"), ("linux-", "linux")):
        if mkspec.startswith(prefix):
            return platform
    raise NoticeError("unknown target mkspec %r" % mkspec)


def debian_copyright_of_all(path):
    """The Copyright field of the 'Files: *' paragraph of a machine-readable copyright file."""
    with open(path, encoding="utf-8") as stream:
        paragraphs = stream.read().split("\n\n")
    for paragraph in paragraphs:
        lines = paragraph.strip("\n").split("\n")
        if lines and lines[0].strip() == "Files: *":
            copyright_lines = []
            inside = False
            for line in lines[1:]:
                if line.startswith("Copyright:"):
                    inside = True
                    copyright_lines.append(line[len("Copyright:"):].strip())
                elif inside and line.startswith((" ", "\t")):
                    copyright_lines.append(line.strip())
                else:
                    inside = False
            if copyright_lines:
                return "\n".join(copyright_lines)
    raise NoticeError("%s has no 'Files: *' paragraph with a Copyright field" % path)


def load_entries(path):
    """The entries of one qt_attribution.json. Qt's files are not strict JSON: strings span
    lines, and a key may repeat (the last one counts, as in Qt's own reader)."""
    with open(path, encoding="utf-8") as stream:
        data = json.loads(stream.read(), strict=False)
    return data if isinstance(data, list) else [data]


def field(entry, key):
    value = entry.get(key, "")
    if isinstance(value, list):
        value = "\n".join(str(v) for v in value)
    return " ".join(str(value).split()) if key != "Copyright" else str(value).strip()


def licence_texts(entry, folder, source):
    names = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    if isinstance(names, str):
        names = [names]
    texts = []
    for name in names:
        path = os.path.normpath(os.path.join(folder, name))
        if not path.startswith(source + os.sep) or not os.path.isfile(path):
            raise NoticeError("%s (%s): licence file %s is missing"
                              % (entry.get("Id"), os.path.relpath(folder, source), name))
        with open(path, encoding="utf-8", errors="replace") as stream:
            texts.append((os.path.relpath(path, source), stream.read().rstrip() + "\n"))
    return texts


def collect(attribution):
    source = os.path.normpath(os.path.join(attribution, "source"))
    cache = read_cache(os.path.join(attribution, "CMakeCache.txt"))
    modules = read_modules(os.path.join(attribution, "config.summary"))
    platform = platform_of(cache.get("QT_QMAKE_TARGET_MKSPEC", ""))

    def feature(name):
        key = "QT_FEATURE_" + name
        if key not in cache:
            return False
        return cache[key].upper() in ("ON", "1", "TRUE", "YES")

    def module(name):
        return name in modules

    chosen = []
    files = sorted(glob.glob(os.path.join(source, "**", "qt_attribution.json"), recursive=True))
    if not files:
        raise NoticeError("no qt_attribution.json below %s" % source)
    for path in files:
        relative = os.path.relpath(path, source)
        if relative.startswith(("tests" + os.sep, "examples" + os.sep)):
            continue
        for entry in load_entries(path):
            ident = entry.get("Id", "")
            if ident not in RULES:
                raise NoticeError("%s: no rule says when %r (%s) is compiled in"
                                  % (relative, ident, field(entry, "Name")))
            if RULES[ident](feature, module, platform):
                chosen.append((entry, os.path.dirname(path)))

    qt = {
        "name": "Qt",
        "version": cache.get("CMAKE_PROJECT_VERSION", ""),
        "modules": sorted(modules, key=lambda m: ("Core", "Gui", "Widgets").index(m)
                          if m in ("Core", "Gui", "Widgets") else 9),
        "platform": platform,
        "mkspec": cache.get("QT_QMAKE_TARGET_MKSPEC", ""),
        "copyright": debian_copyright_of_all(os.path.join(attribution, "debian-copyright")),
    }
    parts = []
    for entry, folder in chosen:
        parts.append({
            "id": entry.get("Id"),
            "name": field(entry, "Name"),
            "version": field(entry, "Version"),
            "licence": field(entry, "License"),
            "licence_id": field(entry, "LicenseId"),
            "copyright": field(entry, "Copyright"),
            "homepage": field(entry, "Homepage"),
            "usage": field(entry, "QtUsage"),
            "texts": licence_texts(entry, folder, source),
        })
    parts.sort(key=lambda p: (p["name"].casefold(), p["id"]))
    return qt, parts


def indent(text):
    return "\n".join(("   " + line) if line else "" for line in text.split("\n"))


def render(qt, parts, program, also):
    out = []
    modules = ", ".join("Qt " + m for m in qt["modules"])
    out.append("Third-party notices for %s" % program)
    out.append(RULE)
    out.append("")
    out += textwrap.wrap(
        "%s is linked statically with Qt %s (%s, and the %s platform plugin), built from the "
        "qtbase source for %s. Listed here are Qt and every third-party part that this build "
        "of Qt compiles in, as the qt_attribution.json files of its source describe them, "
        "each with its licence's text." % (program, qt["version"], modules, qt["platform"],
                                            qt["mkspec"]), 78)
    out.append("")
    sections = [("Qt %s" % qt["version"], "LGPL-3.0-only")]
    sections += [("%s%s" % (p["name"], " " + p["version"] if p["version"] else ""),
                  p["licence_id"] or p["licence"]) for p in parts]
    sections += [(title, "see its section") for title, _ in also]
    for number, (title, licence) in enumerate(sections, 1):
        out.append("%3d. %s -- %s" % (number, title, licence))
    out.append("")

    number = 1
    out.append(RULE)
    out.append("%d. Qt" % number)
    out.append("   Version:   %s" % qt["version"])
    out.append("   Modules:   %s; the %s platform plugin" % (modules, qt["platform"]))
    out.append("   Licence:   GNU Lesser General Public License v3.0 only (LGPL-3.0-only)")
    out.append("   Copyright: %s" % qt["copyright"].replace("\n", "\n              "))
    out.append("   Homepage:  https://www.qt.io/")
    out.append("")
    out.append("   The LGPL's text is in LGPL-3.0.txt beside this file; the GPL, which the LGPL")
    out.append("   builds on, is in LICENSE.txt. README.txt says where the source is and how")
    out.append("   to build the program against another Qt.")
    out.append("")
    for part in parts:
        number += 1
        out.append(RULE)
        out.append("%d. %s" % (number, part["name"]))
        out.append("   Version:   %s" % (part["version"] or "not stated"))
        licence = part["licence"]
        if part["licence_id"] and part["licence_id"] != licence:
            licence = "%s (%s)" % (licence, part["licence_id"]) if licence else part["licence_id"]
        out.append("   Licence:   %s" % licence)
        out.append("   Copyright: %s" % part["copyright"].replace("\n", "\n              "))
        if part["homepage"]:
            out.append("   Homepage:  %s" % part["homepage"])
        if part["usage"]:
            out.append("   Use:       %s" % part["usage"])
        out.append("")
        for name, text in part["texts"]:
            out.append("   --- %s ---" % name)
            out.append(indent(text.rstrip("\n")))
            out.append("")
    for title, text in also:
        number += 1
        out.append(RULE)
        out.append("%d. %s" % (number, title))
        out.append("")
        out.append(indent(text.rstrip("\n")))
        out.append("")
    return "\n".join(line.rstrip() for line in out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--attribution", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--also", action="append", default=[], metavar="TITLE=FILE")
    args = parser.parse_args(argv[1:])
    try:
        qt, parts = collect(args.attribution)
        also = []
        for item in args.also:
            title, sep, path = item.partition("=")
            if not sep:
                raise NoticeError("--also %r is not TITLE=FILE" % item)
            with open(path, encoding="utf-8", errors="replace") as stream:
                also.append((title, stream.read()))
        text = render(qt, parts, args.program, also)
    except (NoticeError, OSError, ValueError) as error:
        print("third_party_notices: %s" % error, file=sys.stderr)
        return 1
    # The file is written whole or not at all; Windows readers want CRLF line ends.
    temporary = args.output + ".part"
    with open(temporary, "w", encoding="utf-8", newline="\r\n") as stream:
        stream.write(text)
    os.replace(temporary, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
