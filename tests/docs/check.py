#!/usr/bin/env python3
"""The reference pages keep up with the code: every command tag and every public function has its
page, and every relative link in the README and under docs/ leads to a file that exists."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
problems = []

# Tags -2, 0 and 1 are answered by the gateway itself; the rest by the handlers of the X-macro table
# of the tag protocol (the engine's further tags are the named functions' own, documented by them).
header = (root / "src/operations/Velmora.h").read_text()
handlers = re.search(r"#define VELMORA_HANDLERS\(X\)(.*?)\n\n", header, flags=re.S).group(1)
tags = {-2, 0, 1} | {int(t) for t in re.findall(r"X\((-?\d+),", handlers)}
pages = {p.name for p in (root / "docs/tags").glob("*.md")}
for tag in sorted(tags):
    prefix = f"m{-tag}-" if tag < 0 else f"{tag:02d}-"
    if not any(p.startswith(prefix) for p in pages):
        problems.append(f"tag {tag} has no page docs/tags/{prefix}*.md")

for m in sorted((root / "mfiles").glob("velmora_*.m")):
    if not (root / "docs/functions" / (m.stem + ".md")).exists():
        problems.append(f"{m.name} has no page docs/functions/{m.stem}.md")

for doc in [root / "README.md", *sorted((root / "docs").rglob("*.md"))]:
    # Code is not prose: `[](0x0)` in a code span is Octave's display, not a link.
    text = re.sub(r"```.*?```", "", doc.read_text(), flags=re.S)
    text = re.sub(r"`[^`\n]*`", "", text)
    for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        if not (doc.parent / target).exists():
            problems.append(f"{doc.relative_to(root)} links to {target}, which does not exist")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
