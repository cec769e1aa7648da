"""Lays out the page: the app's files under names that carry their content's hash, the page with
its words (assets/content/page_texts.toml) and file sizes filled in, the manifest with its
screenshots (from --store-shots), the icons and robots.txt.

usage: make_page.py ROOT APP_DIR STORE_SHOTS_DIR SITE_DIR
"""
import hashlib
import json
import shutil
import sys
import tomllib
from pathlib import Path

from PIL import Image

LANGUAGES = ("es", "tr", "fr", "it", "pt", "en")
# The store shots the manifest shows (English, the manifest's language).
SCREENSHOTS = ("02_main_menu", "06_round", "07_result")


# What a JSON text may hold that the HTML parser reads inside an inline <script>: "</script>" ends
# the script wherever it stands, "<!--" changes how the parser reads on, and U+2028/U+2029 end a
# line in older JavaScript. Each becomes its JSON escape, which means the same to JSON.parse and
# to JavaScript.
SCRIPT_ESCAPES = {"<": "\\u003c", ">": "\\u003e", "&": "\\u0026", "\u2028": "\\u2028", "\u2029": "\\u2029"}


def script_json(value) -> str:
    """`value` as JSON that is safe to put inside an inline <script> element."""
    text = json.dumps(value, ensure_ascii=False, sort_keys=True)
    return "".join(SCRIPT_ESCAPES.get(c, c) for c in text)


def fill_page(page: str, texts, files) -> str:
    """The page template `page` with its words and its files filled in."""
    page = page.replace("{/*PAGE_TEXTS*/}", script_json(texts))
    return page.replace("{/*PAGE_FILES*/}", script_json(files))


def main() -> None:
    root, app, shots, site = (Path(a) for a in sys.argv[1:5])
    web = root / "web"
    files = {}
    for name in ("vellaro.js", "vellaro.wasm", "vellaro.data"):
        body = (app / name).read_bytes()
        stem, ext = name.split(".")
        url = f"{stem}.{hashlib.sha256(body).hexdigest()[:12]}.{ext}"
        (site / url).write_bytes(body)
        files[name] = {"url": url, "size": len(body)}

    texts = tomllib.loads((root / "assets/content/page_texts.toml").read_text(encoding="utf-8"))
    page = (web / "index.html").read_text(encoding="utf-8")
    # No preloads: the page fetches the app's files once it is shown (web/page.js).
    page = fill_page(page, texts, files)
    (site / "index.html").write_text(page, encoding="utf-8")
    shutil.copyfile(web / "page.js", site / "page.js")
    shutil.copyfile(web / "a11y_layer.js", site / "a11y_layer.js")
    shutil.copyfile(web / "touch_gate.js", site / "touch_gate.js")
    shutil.copyfile(web / "picture_worker.js", site / "picture_worker.js")
    (site / "robots.txt").write_text("User-agent: *\nAllow: /\n")

    manifest = json.loads((web / "manifest.webmanifest").read_text(encoding="utf-8"))
    (site / "screenshots").mkdir(exist_ok=True)
    manifest["screenshots"] = []
    for name in SCREENSHOTS:
        shot = Image.open(shots / "en" / f"{name}.png").convert("RGB")
        small = shot.resize((shot.width // 2, shot.height // 2), Image.LANCZOS)
        small.save(site / "screenshots" / f"{name}.png", optimize=True)
        manifest["screenshots"].append({"src": f"screenshots/{name}.png", "sizes": f"{small.width}x{small.height}",
                                        "type": "image/png", "form_factor": "narrow"})
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                               encoding="utf-8")
    print(f"web: page laid out ({', '.join(f['url'] for f in files.values())})")


if __name__ == "__main__":
    main()
