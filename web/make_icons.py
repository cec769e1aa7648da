"""Makes the page's icons from the app's own art: the splash heart, centred on the splash
background's colour, with room around it for the round masks of home screens.

usage: make_icons.py ASSETS_DIR OUT_DIR
"""
import sys
from pathlib import Path

from PIL import Image

SIZES = (192, 512)


def icon(assets: Path, size: int) -> Image.Image:
    background = Image.open(assets / "pictures/screens/fondo_room_portada.png").convert("RGB")
    colour = background.getpixel((background.width // 2, background.height // 2))
    out = Image.new("RGB", (size, size), colour)
    heart = Image.open(assets / "pictures/screens/corazon_portada.png").convert("RGBA")
    # The safe zone of a maskable icon is the central 80% circle.
    scale = size * 0.72 / max(heart.size)
    heart = heart.resize((round(heart.width * scale), round(heart.height * scale)), Image.LANCZOS)
    out.paste(heart, ((size - heart.width) // 2, (size - heart.height) // 2), heart)
    return out


def main() -> None:
    assets, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        icon(assets, size).save(out / f"icon-{size}.png", optimize=True)


if __name__ == "__main__":
    main()
