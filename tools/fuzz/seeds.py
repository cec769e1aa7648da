#!/usr/bin/env python3
"""The fuzz targets' hand-made seeds in fuzz/corpus/, made from today's data: the content files as
the app reads them, the example scripts of docs/examples/, a script with one line of every command
and key, and a command line with every option. (The other seeds, and what libFuzzer keeps in build-fuzz/corpus/, are fuzzed inputs.)

Usage: python3 tools/fuzz/seeds.py          writes the seeds
       python3 tools/fuzz/seeds.py --check  names every seed that is not what it would write, and
                                            every script command or option the seeds leave out
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
CONTENT = os.path.join(ROOT, "assets", "content")
LANGUAGES = ["es", "tr", "fr", "it", "pt", "en"]

SCRIPT = """# one line of every command
1 ads {"mode":"manual","delay":5,"fail":["banner","review"],"consent_status":2,"consent_type":0,"interstitial_ready":true}
3 notify {"type":"AdsInitialized"}
4 notify {"type":"ReviewResult","success":false}
10 down 300 540
12 up 310.5 545
20 tap 48 48
21 back
22 ui consent
23 ui decline
24 ui close
25 key tab
25 key shift+tab
26 key enter
26 key space
27 key 1
27 key 2
27 key 3
27 key 4
30 shot out/a.png
30 drawlist out/a.jsonl
30 state
30 a11y
"""

# Each option once, with a value where it takes one (arguments split at NUL bytes).
OPTIONS = ["--headless", "--frames", "3", "--script", "s.txt", "--lang", "fr", "--device-id", "id-1",
           "--storage", "store", "--seed", "7", "--ads", "ads.json", "--trace", "t.jsonl", "--log", "l.txt",
           "--verbose", "--frame-times", "f.txt", "--assets", "assets", "--specimen", "sp", "--store-shots", "shots",
           "--version", "--help"]


def seeds():
    """{path under fuzz/corpus: bytes}"""
    def content(name):
        with open(os.path.join(CONTENT, name), "rb") as f:
            return f.read()
    out = {"fuzz_interface_texts/interface_texts.toml": content("interface_texts.toml"),
           "fuzz_round_table/rounds.toml": content("rounds.toml"),
           "fuzz_script/every_command.txt": SCRIPT.encode(),
           "fuzz_command_line/every_option": b"\0".join(o.encode() for o in OPTIONS)}
    examples = os.path.join(ROOT, "docs", "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".txt"):
            with open(os.path.join(examples, name), "rb") as f:
                out["fuzz_script/" + name] = f.read()
    for code in LANGUAGES:
        out["fuzz_test_content/tests_%s.toml" % code] = content("tests_%s.toml" % code)
    return out


def left_out():
    """The script commands (cli/script.cpp) and options (cli/options.cpp) no seed holds."""
    with open(os.path.join(ROOT, "cli", "script.cpp")) as f:
        commands = re.findall(r'\{"([a-z0-9]+)", Cmd::', f.read())
    with open(os.path.join(ROOT, "cli", "options.cpp")) as f:
        options = set(re.findall(r'"(--[a-z-]+)"', f.read()))
    used = {line.split()[1] for line in SCRIPT.splitlines() if line and not line.startswith("#")}
    missing = ["script command %s" % c for c in commands if c not in used]
    missing += ["option %s" % o for o in sorted(options - set(OPTIONS))]
    if not commands or not options:
        missing.append("no commands or options found in cli/ (did their tables move?)")
    return missing


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    problems = ["tools/fuzz/seeds.py leaves out the %s" % m for m in left_out()]
    for name, data in seeds().items():
        path = os.path.join(CORPUS, name)
        if check:
            have = open(path, "rb").read() if os.path.exists(path) else None
            if have != data:
                problems.append("fuzz/corpus/%s is %s (run tools/fuzz/seeds.py)" % (name, "missing" if have is None else "out of date"))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
