"""Replacing one "## " section of docs/PERFORMANCE.md, leaving the others as they are."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(ROOT, "docs", "PERFORMANCE.md")
TITLE = "# Performance"


def replace_section(heading, lines):
    """Puts `lines` (starting with `heading`, a "## " line) in place of that section, or at the end."""
    text = open(PATH).read() if os.path.exists(PATH) else TITLE + "\n"
    if not text.startswith(TITLE + "\n"):
        text = TITLE + "\n\n" + text
    section = "\n".join(lines).rstrip("\n") + "\n"
    start = text.find("\n" + heading + "\n")
    if start >= 0:
        end = text.find("\n## ", start + 1)
        text = text[:start + 1] + section + ("\n" + text[end + 1:] if end >= 0 else "")
    else:
        text = text.rstrip("\n") + "\n\n" + section
    with open(PATH, "w") as f:
        f.write(text)
