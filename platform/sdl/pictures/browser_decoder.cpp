#include "platform/sdl/pictures/browser_decoder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vellaro::sdl::browser_pictures {

#ifdef __EMSCRIPTEN__

namespace {

// The worker, the pictures in its hands and what it has sent back, kept on Module.vellaroPictures.
// A worker that fails (its script cannot load, say) answers every picture it held, and every
// later one, with its failure: the app then names the picture and stops, never waits forever.
void EnsureWorker() {
  EM_ASM({
    if (Module['vellaroPictures']) return;
    var P = Module['vellaroPictures'] = ({done : [], held : {}, failed : null});
    // Started by the page while the app's files loaded (web/pre.js), or now.
    P.worker = Module['vellaroPictureWorker'] || new Worker('picture_worker.js');
    if (Module['vellaroPictureWorkerError'])
      P.failed = 'the picture worker failed (' + Module['vellaroPictureWorkerError'] + ')';
    P.worker.onmessage = function(e) {
      delete P.held[e.data.id];
      P.done.push(e.data);
    };
    P.worker.onerror = function(e) {
      P.failed = 'the picture worker failed (' + (e.message || 'its script did not load') + ')';
      for (var id in P.held) P.done.push({id : Number(id), error : P.failed});
      P.held = {};
    };
  });
}

}  // namespace

bool Available() { return true; }

void Start(int id, const std::vector<std::uint8_t>& bytes) {
  EnsureWorker();
  EM_ASM({
    var P = Module['vellaroPictures'];
    if (P.failed) {
      P.done.push({id : $0, error : P.failed});
      return;
    }
    var copy = HEAPU8.slice($1, $1 + $2);
    P.held[$0] = 1;
    P.worker.postMessage({id : $0, bytes : copy.buffer}, [copy.buffer]);
  }, id, bytes.data(), bytes.size());
}

std::size_t NextBytes() {
  return static_cast<std::size_t>(EM_ASM_DOUBLE({
    var P = Module['vellaroPictures'];
    if (!P || !P.done.length) return 0;
    var d = P.done[0];
    return d.pixels ? d.pixels.byteLength : 1;
  }));
}

std::optional<Done> Take() {
  if (NextBytes() == 0) return std::nullopt;
  Done d;
  d.id = EM_ASM_INT({ return Module['vellaroPictures'].done[0].id; });
  d.ok = EM_ASM_INT({ return Module['vellaroPictures'].done[0].pixels ? 1 : 0; });
  if (d.ok) {
    d.px.w = EM_ASM_INT({ return Module['vellaroPictures'].done[0].w; });
    d.px.h = EM_ASM_INT({ return Module['vellaroPictures'].done[0].h; });
    d.px.opaque = EM_ASM_INT({ return Module['vellaroPictures'].done[0].opaque ? 1 : 0; });
    d.px.argb.resize(static_cast<std::size_t>(d.px.w) * d.px.h);
    EM_ASM({ HEAPU8.set(new Uint8Array(Module['vellaroPictures'].done[0].pixels), $0); }, d.px.argb.data());
  } else {
    // The worker's reason, a short line (rare: read a character at a time).
    const int n = EM_ASM_INT({ return String(Module['vellaroPictures'].done[0].error).length; });
    for (int i = 0; i < n; ++i) {
      const int c = EM_ASM_INT({ return String(Module['vellaroPictures'].done[0].error).charCodeAt($0); }, i);
      d.error += c < 128 ? static_cast<char>(c) : '?';
    }
  }
  EM_ASM({ Module['vellaroPictures'].done.shift(); });
  return d;
}

double NowMs() { return emscripten_get_now(); }

void NoteSlice(double start_ms, double ms, int pictures, std::size_t bytes) {
  EM_ASM({
    var s = Module['vellaroPictureSlices'] || (Module['vellaroPictureSlices'] = []);
    if (s.length < 4096) s.push({start : $0, ms : $1, pictures : $2, bytes : $3, frame : Module['vellaroFrame'] | 0});
  }, start_ms, ms, pictures, static_cast<double>(bytes));
}

void NoteMissed(const std::string& name) {
  EM_ASM({
    Module['vellaroPicturesMissed'] = (Module['vellaroPicturesMissed'] | 0) + 1;
    console.warn('vellaro: picture ' + UTF8ToString($0) + ' was drawn before the browser had decoded it');
  }, name.c_str());
}

#else

bool Available() { return false; }
double NowMs() { return 0; }
void NoteSlice(double, double, int, std::size_t) {}
void Start(int, const std::vector<std::uint8_t>&) {}
std::size_t NextBytes() { return 0; }
std::optional<Done> Take() { return std::nullopt; }
void NoteMissed(const std::string&) {}

#endif

}  // namespace vellaro::sdl::browser_pictures
