// A static file server for the page on the loopback address, for the tests (a free port) and from
// the command line (at the end of this file). It serves the compressed copy beside a file (.br,
// else .gz) when the browser accepts it, as a static host set up by the README's note does; files
// whose names carry a content hash may be kept for good, the rest are checked again on every start.
//
// For the tests: `server.site` may be pointed at another build, `server.offline` makes every
// request fail as with no network, `server.failData` makes the app's own files fail so,
// `server.slowData` delays the data file (ms), and
// `server.sent` counts the bytes sent per path.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.txt': 'text/plain',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

export function serve(root, port = 0, host = '127.0.0.1') {
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    if (server.offline || (server.failData && /\/vellaro\./.test(req.url))) {
      req.socket.destroy();
      return;
    }
    const base = path.resolve(server.site);
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    const encodings = [['br', '.br'], ['gzip', '.gz']].filter(([name]) => accepts.includes(name));
    let sendFile = file, encoding = null;
    for (const [name, ext] of encodings) {
      if (fs.existsSync(file + ext)) {
        sendFile = file + ext;
        encoding = name;
        break;
      }
    }
    const send = () => fs.readFile(sendFile, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      res.end(body);
      server.sent[rel] = (server.sent[rel] || 0) + body.length;
    });
    // `server.slowData` holds the data file back, so that the loading screen can be seen.
    if (server.slowData && rel.endsWith('.data')) setTimeout(send, server.slowData);
    else send();
  });
  server.site = root;
  server.offline = false;
  server.failData = false;
  server.sent = {};
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  // Ends the kept-alive connections too, so that "offline" holds at once.
  server.dropConnections = () => { for (const s of sockets) s.destroy(); };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// From the command line: node web/serve.mjs [DIR] [PORT] serves DIR (build-web/site beside this
// folder unless given) on the loopback address, at PORT (8080 unless given), until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = path.resolve(process.argv[2] || path.join(path.dirname(new URL(import.meta.url).pathname), '../build-web/site'));
  const port = process.argv[3] === undefined ? 8080 : Number(process.argv[3]);
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve.mjs: ${dir} has no index.html (build the page with scripts/web.sh, or name a site folder)`);
    process.exit(2);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve.mjs: port ${JSON.stringify(process.argv[3])} is not a whole number from 0 to 65535`);
    process.exit(2);
  }
  const server = await serve(dir, port).catch((e) => {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
  console.log(`serving ${dir} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
