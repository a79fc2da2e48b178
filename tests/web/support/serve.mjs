// A folder served over HTTP on 127.0.0.1 for the browser tests.
//
//   const server = await serve('dist/web');         // a free port
//   await page.goto(server.base + '/index.html');
//   await server.close();                           // the server is gone
//   const again = await serve('dist/web', {port: server.port});  // back on the same address
//
// .wasm goes as application/wasm (the browser compiles it while it arrives);
// every answer says no-store, so each load gets the files as they are on disk.
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve, sep} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css',
};

export async function serve(folder, {port = 0, headers = {}} = {}) {
  const root = resolve(folder);
  const sockets = new Set();
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    let size = -1;
    try {
      if (file === root || file.startsWith(root.endsWith(sep) ? root : root + sep)) {
        const stat = statSync(file);
        if (stat.isFile()) size = stat.size;
      }
    } catch {
      size = -1;
    }
    if (size < 0) {
      response.writeHead(404, {'Content-Type': 'text/plain', 'Cache-Control': 'no-store'});
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-store',
      ...headers,
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = server.address().port;
  return {
    port: bound,
    base: `http://127.0.0.1:${bound}`,
    // Stops listening and drops the connections the browser keeps open, so
    // that the next request finds no server at all.
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        for (const socket of sockets) socket.destroy();
      }),
  };
}
