#!/usr/bin/python3
"""The layer check names an upward include and lets downward and same-folder ones pass."""
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).parent


def run(files):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        (root / "tools/layers").mkdir(parents=True)
        (root / "tools/layers/layers.txt").write_text("platform\n# comment\ncore\nquiz\n")
        for rel, text in files.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        p = subprocess.run([sys.executable, HERE / "check_layers.py", root], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    ok, out = run({
        "core/a.h": '#include "platform/x.h"\n#include "core/b.h"\n#include <vector>\n',
        "quiz/q.cpp": '#include "core/a.h"\n',
        "tests/t.cpp": '#include "quiz/q.h"\n',
    })
    assert ok == 0 and out == "", out
    bad, out = run({"core/a.cpp": '// x\n#include "quiz/q.h"\n'})
    assert bad == 1, out
    assert "core/a.cpp:2: core/ includes quiz/q.h from quiz/" in out, out
    print("layer check: ok")


if __name__ == "__main__":
    main()
