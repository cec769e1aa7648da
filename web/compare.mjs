// Compares two screenshots of the same frame, pixel by pixel.
import fs from 'node:fs';

import {PNG} from 'pngjs';

// The browser draws with WebGL and the native headless run with SDL's software renderer: edges of
// scaled pictures and text differ by a few levels (the main menu: mean 0.4, 0.3% of pixels). A
// wrong frame differs far more: the menu in another language gives mean 6.4 and 5.3%, the splash
// 37 and 33%.
export const TOLERANCE = {
  pixel: 48,         // a channel differing by more than this makes a differing pixel
  mean: 2,           // mean absolute difference per channel, 0–255
  differing: 0.01,   // share of differing pixels
};

export function comparePngs(aFile, bFile, diffFile) {
  const a = PNG.sync.read(fs.readFileSync(aFile)), b = PNG.sync.read(fs.readFileSync(bFile));
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}×${a.height} and ${b.width}×${b.height}`);
  const diff = new PNG({width: a.width, height: a.height});
  let sum = 0, differing = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > TOLERANCE.pixel) ++differing;
    diff.data[i] = diff.data[i + 1] = diff.data[i + 2] = Math.min(255, worst * 4);
    diff.data[i + 3] = 255;
  }
  if (diffFile) fs.writeFileSync(diffFile, PNG.sync.write(diff));
  const pixels = a.width * a.height;
  return {mean: sum / (pixels * 3), differing: differing / pixels};
}
