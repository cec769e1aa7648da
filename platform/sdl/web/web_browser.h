#pragma once
// What the browser build asks of the page around it: the frame callback, the history back key,
// the IndexedDB-backed storage folder, new tabs and the share sheet, the ads service's choice,
// the sound lock and a device id kept in storage. Only the browser build (emscripten) defines
// these.
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace vellaro::sdl::web {

// The storage folder: the page mounts IndexedDB-backed storage here before main runs.
inline constexpr const char* kStorageFolder = "/vellaro";

// Runs step(frame) for frame 1, 2, … from the browser's frame callback at 60 per second (a faster
// screen skips callbacks), until step returns false; then tells the page the app has ended.
// Returns at once: what the steps use must outlive the caller.
void RunFrames(std::function<bool(long frame)> step);

// Runs `then` in a task of its own, as soon as the page has handled what waits (a start-up cut in
// such slices never holds the page for long).
void Later(std::function<void()> then);
// While `held` returns true the next frame waits (its callbacks pass without a step); null for none.
void HoldFramesWhile(std::function<bool()> held);

// Makes the canvas's WebGL context, for SDL's renderer to take up later (emscripten's
// preinitialized context): made in a task of its own, the renderer's is then only its shaders.
// Asked for as SDL's renderer would ask, less what it never uses (depth and stencil buffers,
// antialiasing, a kept drawing buffer). Where the browser gives none, the renderer tries again
// and reports it.
void MakeCanvasContext();

// Makes the page's audio context, for SDL's audio device to take up later (it uses the one it
// finds): made in a task of its own, opening the device is then the cheaper part.
void MakeAudioContext();

// How many times the browser's back was used since the last call (the page's Escape and
// Backspace count as the back key too).
int TakeBackPresses();

// The primary touch's events since the last call, in GUI units: the page's touch gate passes on
// a finger on the canvas (web/touch_gate.js) and its accessible layer taps a button's centre.
std::vector<InputEvent> TakePageTouches();

// Hands the page's accessible layer the screen as assistive technology sees it, as JSON
// (platform/trace/access_json.h).
void PresentAccess(const std::string& json);

// Writes what changed in the storage folder through to IndexedDB (in the background).
void SyncStorage();

// A random 32-digit upper-case hex id, made on the first visit and kept in the storage folder.
std::string StoredDeviceId();

// Hands `text` to the browser's share sheet; where there is none, copies it to the clipboard and
// returns true (so the caller can say so). Done within the touch's release, as OpenInNewTab.
bool ShareOrCopy(const std::string& text);

// Opens `url` in a new tab: at the release of the touch that is down, or at once when none is.
void OpenInNewTab(const std::string& url);

// Whether the page's address asks for the simulated ads service (?ads=sim) instead of the
// page's own, which has no adverts to serve.
bool SimulatedAdsAsked();

// Whether the browser still holds sound back (no user activation yet).
bool AudioLocked();

// Records, for the browser test, a sound asked for while sound was locked: played from
// `offset_ms` into it once unlocked, or dropped.
void NoteSound(const std::string& name, bool played, double offset_ms);

}  // namespace vellaro::sdl::web
