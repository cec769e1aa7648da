"""Contact sheets docs/contact_test{T}.png: every round of a test at a glance.

For each round: its number and English question, then its four cards in
button order, each captioned with picture number, label, weight and button.
They are for people checking the content; the app never reads them.
"""

from PIL import Image, ImageDraw

from common import CRIMSON, font, over

CARD = 100
COL = 180
MARGIN = 20
HEAD = 70
BLOCK = 190
WIDTH = MARGIN * 2 + COL * 4


def _wrap(d, text, fnt, width):
    words, lines, cur = text.split(), [], ""
    for w in words:
        trial = f"{cur} {w}".strip()
        if d.textlength(trial, font=fnt) <= width or not cur:
            cur = trial
        else:
            lines.append(cur)
            cur = w
    if cur:
        lines.append(cur)
    return lines


def sheet(test, title, questions, rounds, cards, plan, fonts):
    h = HEAD + BLOCK * 10 + MARGIN
    img = Image.new("RGBA", (WIDTH, h), (253, 247, 250, 255))
    d = ImageDraw.Draw(img)
    f_head = font(fonts["titulo"], 28)
    f_q = font(fonts["texto"], 17)
    f_cap = font(fonts["texto"], 13)
    d.text((MARGIN, 22), f"Test {test}: {title}", font=f_head, fill=CRIMSON)
    d.line((MARGIN, HEAD - 8, WIDTH - MARGIN, HEAD - 8), fill=CRIMSON, width=2)
    for r in range(1, 11):
        y = HEAD + (r - 1) * BLOCK
        if r % 2 == 0:
            d.rectangle((0, y - 4, WIDTH, y + BLOCK - 6), fill=(247, 234, 241))
        q = " ".join(questions[r - 1].replace("#", " ").split())
        d.text((MARGIN, y + 2), f"Round {r}", font=f_q, fill=CRIMSON)
        size = 17
        while size > 10 and d.textlength(q, font=font(fonts["texto"], size)) > WIDTH - MARGIN * 2 - 80:
            size -= 1
        d.text((MARGIN + 80, y + 2), q, font=font(fonts["texto"], size), fill=(40, 20, 30))
        for b, (p, w) in enumerate(rounds[(test, r)]):
            x = MARGIN + b * COL + (COL - CARD) // 2
            over(img, cards[(test, p)].resize((CARD, CARD), Image.LANCZOS), (x, y + 28))
            label = plan[(test, p)][1]
            cx = MARGIN + b * COL + COL // 2
            lines = _wrap(d, f"#{p} {label}", f_cap, COL - 12)[:2]
            lines.append(f"w={w}   button {b + 1}")
            for i, line in enumerate(lines):
                d.text((cx, y + 28 + CARD + 6 + i * 16), line, font=f_cap, anchor="mt",
                       fill=(40, 20, 30) if i < len(lines) - 1 else CRIMSON)
    return img.convert("RGB")
