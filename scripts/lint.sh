#!/usr/bin/env bash
# Formatting and static checks: clang-format must leave every file as it is, and clang-tidy (the
# checks in .clang-tidy) must find nothing in the sources outside tests/. Needs a configured
# build with compile_commands.json, by default build/ci.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
echo "== clang-format"
git ls-files '*.cpp' '*.h' ':!third_party/' | xargs clang-format --dry-run --Werror
echo "== layers"
# Each layer includes only the layers below it: engine <- services <- device <- each game and the
# hub. A game never includes another game or the hub (the hub opens the games, by scene name).
python3 - <<'PY'
import re, subprocess, sys
below = {"engine": {"engine"}, "services": {"engine", "services"},
         "device": {"engine", "services", "device"}, "hub": {"engine", "services", "device", "hub"}}
def layer(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "games" and len(parts) > 2 else parts[0]
listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                        check=True).stdout.split()
wrong = []
for path in listed:
    own = layer(path)
    allowed = below.get(own) or ({"engine", "services", "device", own} if own.startswith("games/") else None)
    if allowed is None:
        continue  # app, tests, tools, bench, fuzz may reach every layer
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if m and "/" in m.group(1) and layer(m.group(1)) not in allowed:
            wrong.append(f"{path}:{n}: {own} includes {m.group(1)}")
if wrong:
    print("\n".join(wrong) + "\nlayers: an include reaches up or across", file=sys.stderr)
    sys.exit(1)
PY
echo "== clang-tidy"
# What the build compiles, as it compiles it: single files, or units of several files (the unity
# build), so the headers every file shares are read and checked once a unit rather than once a
# file. The header filter of .clang-tidy reports a finding in a unit's file under that file's name.
# A unit includes its files by design, so the check for an included .cpp is off for units alone.
# Sources this build does not compile (the fuzz targets) are checked on their own with the flags
# clang-tidy infers from their neighbours.
python3 - "$build" "$PWD" <<'PY'
import json, os, re, subprocess, sys
build, source = (os.path.realpath(p) for p in sys.argv[1:3])
units, files, covered = [], [], set()
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    inside = os.path.relpath(path, build if path.startswith(build + os.sep) else source)
    if os.sep + "Unity" + os.sep in inside:
        parts = re.findall(r'#include "([^"]+)"', open(path).read())
        covered.update(os.path.realpath(p) for p in parts)
        if not inside.startswith("tests" + os.sep):
            units.append(path)
    else:
        covered.add(path)
        if not inside.startswith(("tests" + os.sep, "..")):
            files.append(path)
listed = subprocess.run(["git", "ls-files", "*.cpp", ":!tests/", ":!third_party/"], cwd=source,
                        capture_output=True, text=True, check=True).stdout.split()
files += [p for p in (os.path.join(source, f) for f in listed) if p not in covered]
for name, paths in (("lint-units.txt", units), ("lint-files.txt", files)):
    with open(os.path.join(build, name), "w") as out:
        out.writelines(p + "\n" for p in paths)
PY
tidy() { xargs -r -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option "$@" 2>/dev/null; }
tidy --checks=-bugprone-suspicious-include <"$build/lint-units.txt"
tidy <"$build/lint-files.txt"
echo "lint: clean ($(wc -l <"$build/lint-units.txt") units, $(wc -l <"$build/lint-files.txt") single files)"
