// The browser build's side of the page (see web_browser.h and web/pre.js).
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"

#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/sdl/desktop/input_translator.h"

// The page (web/pre.js) calls this for a cancelled pointer and when the page is left: the touch
// that is down will get no release.
extern "C" EMSCRIPTEN_KEEPALIVE void vellaro_cancel_touch() { vellaro::sdl::InputTranslator::PushCancel(); }

namespace vellaro::sdl::web {
namespace {

struct Frames {
  std::function<bool(long)> step;
  long frame = 0;
  double next_ms = 0;  // when the next app frame is due
};
Frames* g_frames = nullptr;
std::function<bool()> g_held;  // HoldFramesWhile

constexpr double kPeriodMs = 1000.0 / 60;

void OnAnimationFrame() {
  Frames& f = *g_frames;
  const double now = emscripten_get_now();
  // The page pauses the app under its "turn your phone upright" notice: no frames, so nothing
  // moves on while it cannot be seen; the next frame after it starts the pace afresh.
  if (EM_ASM_INT({ return Module['vellaroPaused'] ? 1 : 0; })) return;
  // A 90 or 120 Hz screen calls back more often than the app's 60 frames per second: such
  // callbacks are skipped. A little slack keeps a 60 Hz screen from skipping on jitter.
  if (f.frame > 0 && now < f.next_ms - 2) return;
  if (g_held && g_held()) {  // pictures the frame draws are still being decoded
    EM_ASM({ Module['vellaroPictureWaits'] = (Module['vellaroPictureWaits'] | 0) + 1; });
    return;
  }
  f.next_ms = (f.frame == 0 || now > f.next_ms + 100) ? now + kPeriodMs : f.next_ms + kPeriodMs;
  ++f.frame;
  EM_ASM({ Module['vellaroFrame'] = $0; }, f.frame);
  const double start = emscripten_get_now();  // performance.now()
  const bool more = f.step(f.frame);
  // Each frame's app work in ms, by frame number (the last 65536), for the browser test's ruler.
  EM_ASM({
    var w = Module['vellaroWorkMs'] || (Module['vellaroWorkMs'] = new Float32Array(65536));
    w[$0 & 65535] = $1;
  }, f.frame, emscripten_get_now() - start);
  if (more) return;
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module['onAppEnded']) Module['onAppEnded'](); });
}

bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c)))
      return false;
  return true;
}

}  // namespace

void RunFrames(std::function<bool(long)> step) {
  g_frames = new Frames{std::move(step)};  // lives as long as the page
  emscripten_set_main_loop(OnAnimationFrame, 0, 0);
}

namespace {
void RunLater(void* arg) {
  std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(arg));
  const double start = emscripten_get_now();
  (*then)();
  // With the start-up clock on (?clock=1), how long each such task held the page.
  if (std::getenv("VELLARO_STARTUP_CLOCK"))
    std::fprintf(stderr, "startup task: %.1f ms from %.1f ms\n", emscripten_get_now() - start, start);
}
}  // namespace

void Later(std::function<void()> then) {
  // A zero delay: a new task, after the page's input and rendering that wait.
  emscripten_async_call(RunLater, new std::function<void()>(std::move(then)), 0);
}

void HoldFramesWhile(std::function<bool()> held) { g_held = std::move(held); }

void MakeCanvasContext() {
  EM_ASM({
    var gl = Module['canvas'].getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false,
                                                   preserveDrawingBuffer: false, powerPreference: 'low-power'});
    if (gl) Module['preinitializedWebGLContext'] = gl;
  });
}

void MakeAudioContext() {
  EM_ASM({
    var SDL2 = Module['SDL2'] || (Module['SDL2'] = {});
    var Context = window.AudioContext || window.webkitAudioContext;
    if (SDL2.audioContext || !Context) return;
    SDL2.audioContext = new Context();
    autoResumeAudioContext(SDL2.audioContext);  // as SDL does with the one it makes
  });
}

int TakeBackPresses() {
  return EM_ASM_INT({
    var n = Module['vellaroBackPresses'] | 0;
    Module['vellaroBackPresses'] = 0;
    return n;
  });
}

std::vector<InputEvent> TakePageTouches() {
  std::vector<InputEvent> out;
  const int n = EM_ASM_INT({ return (Module['vellaroTouches'] || []).length; });
  for (int i = 0; i < n; ++i) {
    // 0 down, 1 move, 2 up
    const int type = EM_ASM_INT({
      var t = Module['vellaroTouches'][$0][0];
      return t == 'down' ? 0 : t == 'move' ? 1 : t == 'up' ? 2 : -1;
    }, i);
    if (type < 0) continue;
    const InputEvent::Type types[] = {InputEvent::Type::down, InputEvent::Type::move, InputEvent::Type::up};
    out.push_back({types[type], EM_ASM_DOUBLE({ return Module['vellaroTouches'][$0][1]; }, i),
                   EM_ASM_DOUBLE({ return Module['vellaroTouches'][$0][2]; }, i)});
  }
  EM_ASM({ Module['vellaroTouches'] = []; });
  return out;
}

void PresentAccess(const std::string& json) {
  EM_ASM({ if (Module['onAccessView']) Module['onAccessView'](UTF8ToString($0)); }, json.c_str());
}

void SyncStorage() {
  EM_ASM({ Module['vellaroSaveStorage'](); });  // web/pre.js: merged with other tabs' files
}

std::string StoredDeviceId() {
  const std::string path = std::string(kStorageFolder) + "/device_id";
  std::string id;
  if (std::ifstream in{path}) std::getline(in, id);
  if (IsDeviceId(id)) return id;
  // std::random_device reads the browser's crypto.getRandomValues.
  std::random_device rd;
  static constexpr char kHex[] = "0123456789ABCDEF";
  id.clear();
  for (int i = 0; i < 32; ++i) id += kHex[rd() & 0xF];
  std::ofstream(path, std::ios::trunc) << id << '\n';
  SyncStorage();
  return id;
}

bool ShareOrCopy(const std::string& text) {
  return EM_ASM_INT({
    var text = UTF8ToString($0);
    var share = !!navigator.share;
    // Within the touch's release (web/pre.js): the share sheet and the clipboard ask for one.
    Module['vellaroOpen'](function() {
      if (navigator.share) {
        navigator.share({text: text}).catch(function(e) { console.log('vellaro: share: ' + e); });
        return;
      }
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function(e) { console.log('vellaro: copy: ' + e); });
        return;
      }
      // Pages served over plain http (a phone on the local network) have no clipboard API.
      var area = document.createElement('textarea');
      area.value = text;
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      document.body.removeChild(area);
    });
    return share ? 0 : 1;
  }, text.c_str());
}

void OpenInNewTab(const std::string& url) {
  EM_ASM({
    var url = UTF8ToString($0);
    // Within the touch's release (web/pre.js), where the pop-up blocker lets a new tab open.
    Module['vellaroOpen'](function() { window.open(url, '_blank'); });
  }, url.c_str());
}

bool SimulatedAdsAsked() {
  return EM_ASM_INT({ return new URLSearchParams(location.search).get('ads') === 'sim' ? 1 : 0; });
}

bool AudioLocked() {
  return EM_ASM_INT({
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    return context && context.state !== 'running' ? 1 : 0;
  });
}

void NoteSound(const std::string& name, bool played, double offset_ms) {
  // For the browser test: what became of each sound asked for while sound was locked.
  EM_ASM({
    (Module['vellaroLockedSounds'] = Module['vellaroLockedSounds'] || [])
        .push({name: UTF8ToString($0), played: !!$1, offsetMs: $2});
  }, name.c_str(), played ? 1 : 0, offset_ms);
}

}  // namespace vellaro::sdl::web
#endif
