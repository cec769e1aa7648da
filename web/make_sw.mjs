// Writes the offline worker of a laid-out site (sw.js and workbox's runtime beside it): every file
// the page needs, precached. The app's files carry their content's hash in their names and are
// fetched as they are (the browser's cache may serve them); the others get a revision from their
// content. A new build's worker fetches the whole new set before it may take over.
//
// usage: node make_sw.mjs SITE_DIR
import {generateSW} from 'workbox-build';

export async function makeServiceWorker(site) {
  const {count, size, warnings} = await generateSW({
    globDirectory: site,
    globPatterns: ['index.html', 'page.js', 'a11y_layer.js', 'touch_gate.js', 'picture_worker.js', 'vellaro.*.{js,wasm,data}', 'manifest.webmanifest', 'icon-*.png'],
    swDest: `${site}/sw.js`,
    cacheId: 'vellaro',
    dontCacheBustURLsMatching: /\.[0-9a-f]{12}\./,
    maximumFileSizeToCacheInBytes: 16 * 1024 * 1024,
    // Any address of the page (?lang=tr, …) is the page.
    navigateFallback: 'index.html',
    ignoreURLParametersMatching: [/.*/],
    cleanupOutdatedCaches: true,
    clientsClaim: false,
    skipWaiting: false,  // the page hands over at its next start (web/page.js)
    inlineWorkboxRuntime: true,
    sourcemap: false,
    mode: 'production',
  });
  for (const w of warnings) console.warn(`web: offline worker: ${w}`);
  return {count, size};
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const {count, size} = await makeServiceWorker(process.argv[2]);
  console.log(`web: offline worker precaches ${count} files, ${size} bytes`);
}
