"""Lays out the browser build's copy of the assets with smaller pictures, as WebP files the
browser decodes itself: each PNG quantised by pngquant when the result stays within MEAN_BOUND of
the original, recompressed losslessly by zopflipng, then written as lossless WebP by cwebp (colours
under fully transparent pixels kept, as the renderer filters with them), or as lossy WebP (its
alpha lossless) at the lowest quality that stays within the same bound, when that is smaller: the
backgrounds' soft gradients shrink to a third that way. The committed assets are never touched. Results are kept in CACHE by the original's
hash, so a later build redoes only the pictures that changed.

Difference: the mean absolute difference per channel (0-255) of the premultiplied RGBA pixels,
so that the colour of fully transparent pixels does not count.

usage: shrink_pictures.py ASSETS_DIR OUT_DIR CACHE_DIR REPORT.md
"""
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
from PIL import Image

MEAN_BOUND = 1.0
# Tried in order: no dithering first (smaller, and no grain), then dithered.
QUANTISERS = (
    ["pngquant", "--quality", "65-90", "--nofs", "--speed", "1", "--strip"],
    ["pngquant", "--quality", "65-90", "--speed", "1", "--strip"],
    ["pngquant", "--quality", "80-100", "--speed", "1", "--strip"],
)
LOSSLESS_WEBP = ["cwebp", "-quiet", "-lossless", "-exact", "-z", "9", "-metadata", "none"]
# Tried in order, lowest quality first; the first within MEAN_BOUND is kept if it is smaller.
LOSSY_QUALITIES = (60, 75, 90)
LOSSY_WEBP = ["cwebp", "-quiet", "-m", "6", "-alpha_q", "100", "-exact", "-sharp_yuv", "-metadata", "none"]
JOBS = int(os.environ.get("WEB_JOBS", "6"))


def premultiplied(path: Path) -> np.ndarray:
    a = np.asarray(Image.open(path).convert("RGBA"), dtype=np.float64)
    alpha = a[..., 3:4] / 255.0
    return np.concatenate([a[..., :3] * alpha, a[..., 3:4]], axis=2)


def mean_difference(a: Path, b: Path) -> float:
    return float(np.abs(premultiplied(a) - premultiplied(b)).mean())


def shrink(src: Path, cache: Path) -> tuple[Path, float, str]:
    """The cached smaller WebP copy of src, its difference from src and how it was made."""
    settings = repr((MEAN_BOUND, QUANTISERS, LOSSLESS_WEBP, LOSSY_QUALITIES, LOSSY_WEBP, 2)).encode()
    key = hashlib.sha256(settings + src.name.encode() + src.read_bytes()).hexdigest()[:24]
    out = cache / f"{key}.webp"
    info = cache / f"{key}.txt"
    if out.exists() and info.exists():
        diff, how = info.read_text().split(" ", 1)
        return out, float(diff), how
    with tempfile.TemporaryDirectory() as tmp:
        candidate, diff, how = src, 0.0, "lossless"
        for n, quantiser in enumerate(QUANTISERS):
            q = Path(tmp) / f"q{n}.png"
            done = subprocess.run(quantiser + ["--output", str(q), "--", str(src)], capture_output=True)
            if done.returncode != 0 or not q.exists():
                continue  # 98/99: the quality could not be reached; no gain
            d = mean_difference(src, q)
            if d <= MEAN_BOUND:
                candidate, diff, how = q, d, "quantised" + (" (no dithering)" if "--nofs" in quantiser else "")
                break
        z = Path(tmp) / "z.png"
        subprocess.run(["zopflipng", "-y", str(candidate), str(z)],
                       capture_output=True, check=True)
        best = min((p for p in (src, candidate, z) if p.exists()), key=lambda p: p.stat().st_size)
        if best == src:
            diff, how = 0.0, "kept"
        webp = Path(tmp) / "best.webp"
        subprocess.run(LOSSLESS_WEBP + [str(best), "-o", str(webp)], capture_output=True, check=True)
        how = f"{how}, lossless WebP"
        for quality in LOSSY_QUALITIES:
            lossy = Path(tmp) / f"q{quality}.webp"
            subprocess.run(LOSSY_WEBP + ["-q", str(quality), str(src), "-o", str(lossy)],
                           capture_output=True, check=True)
            d = mean_difference(src, lossy)
            if d <= MEAN_BOUND:
                if lossy.stat().st_size < webp.stat().st_size:
                    webp, diff, how = lossy, d, f"lossy WebP q{quality}"
                break
        shutil.copyfile(webp, out)
        info.write_text(f"{diff:.4f} {how}")
    return out, diff, how


def main() -> None:
    assets, out, cache, report = (Path(a) for a in sys.argv[1:5])
    cache.mkdir(parents=True, exist_ok=True)
    if out.exists():
        shutil.rmtree(out)
    pictures = []
    for src in sorted(assets.rglob("*")):
        dst = out / src.relative_to(assets)
        if src.is_dir():
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        if src.suffix == ".png":
            dst = dst.with_suffix(".webp")
            pictures.append((src, dst))
        else:
            shutil.copyfile(src, dst)
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        results = list(pool.map(lambda p: shrink(p[0], cache), pictures))
    rows = {}
    worst = (0.0, "")
    for (src, dst), (small, diff, how) in zip(pictures, results):
        shutil.copyfile(small, dst)
        group = src.relative_to(assets).parts[1] if len(src.relative_to(assets).parts) > 2 else "other"
        r = rows.setdefault(group, [0, 0, 0, 0.0, 0, {}])
        before, after = src.stat().st_size, dst.stat().st_size
        w, h = Image.open(src).size
        r[0] += 1
        r[1] += before
        r[2] += after
        r[3] += diff * w * h
        r[4] += w * h
        r[5][how] = r[5].get(how, 0) + 1
        if diff > worst[0]:
            worst = (diff, str(src.relative_to(assets)))
    lines = ["| pictures | count | before (bytes) | after (bytes) | mean difference | how |",
             "| --- | --- | --- | --- | --- | --- |"]
    total = [0, 0, 0]
    for group, (n, before, after, weighted, pixels, hows) in sorted(rows.items()):
        how = ", ".join(f"{k} {v}" for k, v in sorted(hows.items()))
        lines.append(f"| {group} | {n} | {before} | {after} | {weighted / pixels:.3f} | {how} |")
        total = [total[0] + n, total[1] + before, total[2] + after]
    lines.append(f"| all | {total[0]} | {total[1]} | {total[2]} | bound {MEAN_BOUND} a picture; "
                 f"worst {worst[0]:.3f} ({worst[1]}) | |")
    report.write_text("\n".join(lines) + "\n")
    print(f"web: pictures {total[1]} -> {total[2]} bytes (each within a mean difference of {MEAN_BOUND}; "
          f"worst {worst[0]:.3f}, {worst[1]})")


if __name__ == "__main__":
    main()
