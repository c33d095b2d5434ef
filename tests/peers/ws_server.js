// A WebSocket peer for the tests, on 127.0.0.1 and a port the system picks. Prints "LISTENING <port>" once it
// accepts connections, then one line per thing the tests look at (the close a client sent, pongs, SNI).
//
// Options:
//   --tls CERT KEY          serve wss with this certificate and key (PEM files)
//   --require-header N=V    answer the upgrade with 401 unless header N has value V
//   --pick NAME             choose sub-protocol NAME when the client offers it (otherwise choose none)
//   --client-ca CA          with --tls: require a client certificate signed by CA (PEM file)
//   --greet-and-drop TEXT   send TEXT to each client once it connects, then drop the TCP connection (no close frame)
//
// A client that connects to a path starting with /drop is dropped at once, without a word or a close frame.
//
// Prints "RECEIVED TEXT <the text as a JSON string>" or "RECEIVED BINARY <lower-case hex>" for each message.
// Every text message is echoed, binary as binary, except these commands:
//   ping:PAYLOAD            send a ping with PAYLOAD
//   close:CODE:REASON       close with CODE and REASON
//   flood:COUNT:SIZE        send COUNT text messages of SIZE bytes ("x" repeated), then "flood-done"
//   big:SIZE                send one text message of SIZE bytes ("y" repeated)
//   flood-json:COUNT:SIZE   send COUNT JSON texts of SIZE bytes (an object holding an array of records),
//                           then "flood-done"
//   headers                 answer the upgrade request's raw headers as JSON [[name, value], ...]
//   sni                     answer the server name the TLS client sent, or "none"
//   client                  answer the common name of the client's certificate, or "none"
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const { WebSocketServer } = require('ws');

const args = process.argv.slice(2);
let tls = null;
let required = null;
let pick = null;
let clientCa = null;
let greeting = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--tls') {
    tls = { cert: fs.readFileSync(args[i + 1]), key: fs.readFileSync(args[i + 2]) };
    i += 2;
  } else if (args[i] === '--require-header') {
    const [name, value] = args[++i].split('=');
    required = { name: name.toLowerCase(), value };
  } else if (args[i] === '--pick') {
    pick = args[++i];
  } else if (args[i] === '--client-ca') {
    clientCa = fs.readFileSync(args[++i]);
  } else if (args[i] === '--greet-and-drop') {
    greeting = args[++i];
  }
}

if (tls && clientCa) Object.assign(tls, { ca: clientCa, requestCert: true, rejectUnauthorized: true });
const server = tls ? https.createServer(tls) : http.createServer();
const wss = new WebSocketServer({
  server,
  verifyClient: (info, done) => {
    if (required && info.req.headers[required.name] !== required.value) return done(false, 401, 'Unauthorized');
    done(true);
  },
  handleProtocols: (offered) => (pick !== null && offered.has(pick) ? pick : false),
});

wss.on('connection', (socket, request) => {
  const rawHeaders = [];
  for (let i = 0; i < request.rawHeaders.length; i += 2) rawHeaders.push([request.rawHeaders[i], request.rawHeaders[i + 1]]);
  const serverName = request.socket.servername || 'none';
  const peer = typeof request.socket.getPeerCertificate === 'function' ? request.socket.getPeerCertificate() : null;
  const clientName = (peer && peer.subject && peer.subject.CN) || 'none';
  console.log(`CONNECTED ${request.url}`);
  console.log(`KEY ${request.headers['sec-websocket-key']}`);
  if (greeting !== null) return socket.send(greeting, () => socket.terminate());
  if (request.url.startsWith('/drop')) return socket.terminate();

  socket.on('message', (data, isBinary) => {
    console.log(isBinary ? `RECEIVED BINARY ${data.toString('hex')}` : `RECEIVED TEXT ${JSON.stringify(data.toString())}`);
    if (isBinary) return socket.send(data, { binary: true });
    const text = data.toString();
    if (text.startsWith('ping:')) return socket.ping(Buffer.from(text.slice(5)));
    if (text.startsWith('close:')) {
      const [, code, ...reason] = text.split(':');
      return socket.close(Number(code), reason.join(':'));
    }
    if (text.startsWith('flood:')) {
      const [, count, size] = text.split(':');
      const payload = 'x'.repeat(Number(size));
      for (let n = 0; n < Number(count); n++) socket.send(payload);
      return socket.send('flood-done');
    }
    if (text.startsWith('big:')) return socket.send('y'.repeat(Number(text.slice(4))));
    if (text.startsWith('flood-json:')) {
      const [, count, size] = text.split(':');
      return floodJson(socket, Number(count), Number(size));
    }
    if (text === 'headers') return socket.send(JSON.stringify(rawHeaders));
    if (text === 'sni') return socket.send(serverName);
    if (text === 'client') return socket.send(clientName);
    socket.send(text);
  });
  socket.on('pong', (data) => console.log(`PONG ${data.toString('hex')}`));
  socket.on('ping', (data) => console.log(`PING ${data.toString('hex')}`));
  socket.on('close', (code, reason) => console.log(`CLOSE ${code} ${reason.toString()}`));
  socket.on('error', (error) => console.log(`ERROR ${error.message}`));
});

// The records of a JSON text of `size` bytes, as an API sends them; made once per flood.
function jsonItems(size) {
  const items = [];
  let length = 0;
  for (let i = 0; ; i++) {
    const text = JSON.stringify({ id: i, name: `item ${i}`, price: (i * 1.25) % 97, tags: ['alpha', 'beta'], ok: i % 3 === 0, note: null });
    if (length + text.length + 1 > size - 48) break;
    items.push(text);
    length += text.length + 1;
  }
  return { count: items.length, text: `[${items.join(',')}]` };
}

// Sends while the socket's buffer is short, so that a large flood does not sit in memory whole.
async function floodJson(socket, count, size) {
  const items = jsonItems(size);
  for (let n = 0; n < count; n++) {
    if (socket.readyState !== socket.OPEN) return;
    const head = `{"message":${n},"count":${items.count},"items":${items.text},"pad":"`;
    socket.send(`${head}${'.'.repeat(Math.max(0, size - head.length - 2))}"}`);
    if (socket.bufferedAmount > 4 * 1024 * 1024) await new Promise((resolve) => setTimeout(resolve, 1));
  }
  socket.send('flood-done');
}

// A failed TLS handshake (an untrusted certificate) shows here; the tests look for it.
server.on('tlsClientError', (error) => console.log(`TLS-ERROR ${error.code || error.message}`));

server.listen(0, '127.0.0.1', () => console.log(`LISTENING ${server.address().port}`));
