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
    preloads = (f'<link rel="preload" href="{files["vellaro.js"]["url"]}" as="script">\n'
                f'<link rel="preload" href="{files["vellaro.wasm"]["url"]}" as="fetch" type="application/wasm" crossorigin>')
    page = page.replace("{/*PAGE_TEXTS*/}", json.dumps(texts, ensure_ascii=False, sort_keys=True))
    page = page.replace("{/*PAGE_FILES*/}", json.dumps(files, sort_keys=True))
    page = page.replace("<!--PRELOADS-->", preloads)
    (site / "index.html").write_text(page, encoding="utf-8")
    shutil.copyfile(web / "page.js", site / "page.js")
    shutil.copyfile(web / "a11y_layer.js", site / "a11y_layer.js")
    shutil.copyfile(web / "touch_gate.js", site / "touch_gate.js")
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
