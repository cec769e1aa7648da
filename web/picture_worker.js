// Decodes the app's pictures off the page's thread with the browser's own decoder. A message
// {id, bytes} (a picture file: WebP or PNG) is answered with {id, w, h, opaque, pixels}: w×h
// pixels of straight alpha, four bytes each in the order blue, green, red, alpha (the app's
// ARGB8888 words on a little-endian machine), or with {id, error}.
//
// A 2D canvas keeps its pixels premultiplied, which changes the colour of translucent pixels
// and drops that of transparent ones: it serves a fully opaque picture (a background) exactly,
// without the GPU; any other is read back from a WebGL texture, which keeps what the file holds.
// Without WebGL in a worker the 2D canvas serves all, close but not exact.
'use strict';

let gl = null;

function webgl() {
  if (gl === null) {
    const canvas = new OffscreenCanvas(1, 1);
    gl = canvas.getContext('webgl2', {antialias: false}) || canvas.getContext('webgl', {antialias: false}) || false;
    if (gl) {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
    }
  }
  return gl;
}

function opaque(rgba) {
  for (let i = 3; i < rgba.length; i += 4)
    if (rgba[i] !== 255) return false;
  return true;
}

// The bitmap's straight-alpha pixels, red, green, blue, alpha.
function pixelsOf(bitmap) {
  const w = bitmap.width, h = bitmap.height;
  const c = new OffscreenCanvas(w, h).getContext('2d', {willReadFrequently: true});
  c.drawImage(bitmap, 0, 0);
  const drawn = new Uint8Array(c.getImageData(0, 0, w, h).data.buffer);
  const g = opaque(drawn) ? false : webgl();
  if (!g) return drawn;
  const rgba = new Uint8Array(w * h * 4);
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, g.RGBA, g.UNSIGNED_BYTE, bitmap);
  g.framebufferTexture2D(g.FRAMEBUFFER, g.COLOR_ATTACHMENT0, g.TEXTURE_2D, g.getParameter(g.TEXTURE_BINDING_2D), 0);
  g.readPixels(0, 0, w, h, g.RGBA, g.UNSIGNED_BYTE, rgba);
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 1, 1, 0, g.RGBA, g.UNSIGNED_BYTE, null);  // the picture's memory goes
  return rgba;
}

async function decode({id, bytes}) {
  const bitmap = await createImageBitmap(new Blob([bytes]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
  const w = bitmap.width, h = bitmap.height;
  const px = pixelsOf(bitmap);
  bitmap.close();
  for (let i = 0; i < px.length; i += 4) {
    const r = px[i];
    px[i] = px[i + 2];
    px[i + 2] = r;
  }
  return {id, w, h, opaque: opaque(px), pixels: px.buffer};
}

// One at a time, in the order asked: the page asks for what it needs first first.
let queue = Promise.resolve();
onmessage = (e) => {
  queue = queue.then(() => decode(e.data)).then(
      (done) => postMessage(done, [done.pixels]),
      (err) => postMessage({id: e.data.id, error: `the browser cannot decode it (${err && err.message || err})`}));
};
