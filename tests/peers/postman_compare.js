// Compares two Postman collections request by request, as postman-collection reads them:
//   node postman_compare.js ORIGINAL.json EXPORTED.json [--exported-without-auth]
// Each request (found by its folder path and name) must have the same method, url.toString(), enabled headers,
// body and auth (inherited auth resolved); both must have the same folders. With --exported-without-auth the
// exported requests must have no auth at all instead (the original's is not compared). Prints every difference;
// exit code 1 when there is one.
'use strict';
const fs = require('fs');
const { Collection, Item, ItemGroup } = require('postman-collection');

function read(file) {
  return new Collection(JSON.parse(fs.readFileSync(file, 'utf8').replace(/^\ufeff/, '')));
}

// Null values read as empty; disabled entries are not sent.
function enabled(list) {
  return list ? list.all().filter((p) => !p.disabled).map((p) => [p.key, p.value === null || p.value === undefined ? '' : p.value]) : [];
}

function urlText(url) {
  const copy = url.clone ? url.clone() : url;
  copy.query.each((p) => { if (p.value === null || p.value === undefined) p.value = ''; });
  copy.query.remove((p) => p.disabled);
  return copy.toString();
}

function body(request) {
  const b = request.body;
  if (!b || !b.mode || b.isEmpty()) return null;
  if (b.mode === 'raw') return { raw: b.raw };
  if (b.mode === 'urlencoded') return { urlencoded: enabled(b.urlencoded) };
  if (b.mode === 'formdata') {
    return { formdata: b.formdata.all().filter((p) => !p.disabled).map((p) => [p.key, p.type || 'text', p.src || p.value || '']) };
  }
  return { mode: b.mode };
}

function auth(item) {
  const a = item.getAuth();
  if (!a || a.type === 'noauth') return null;
  const params = {};
  a.parameters().each((p) => { params[p.key] = String(p.value); });
  return { type: a.type, params };
}

function summary(collection, withAuth) {
  const requests = {};
  const folders = [];
  const walk = (group, prefix) => {
    group.items.each((entry) => {
      const name = prefix + '/' + entry.name;
      if (ItemGroup.isItemGroup(entry)) {
        folders.push(name);
        walk(entry, name);
      } else if (Item.isItem(entry)) {
        const r = entry.request;
        requests[name] = JSON.stringify({
          method: r.method,
          url: urlText(r.url),
          headers: enabled(r.headers),
          body: body(r),
          auth: withAuth ? auth(entry) : null,
        });
      }
    });
  };
  walk(collection, '');
  folders.sort();
  return { requests, folders };
}

const withoutAuth = process.argv[4] === '--exported-without-auth';
const original = summary(read(process.argv[2]), !withoutAuth);
const exported = summary(read(process.argv[3]), true);
const problems = [];
if (JSON.stringify(original.folders) !== JSON.stringify(exported.folders)) {
  problems.push(`folders differ:\n  original ${JSON.stringify(original.folders)}\n  exported ${JSON.stringify(exported.folders)}`);
}
const names = new Set([...Object.keys(original.requests), ...Object.keys(exported.requests)]);
for (const name of names) {
  if (original.requests[name] !== exported.requests[name]) {
    problems.push(`${name}:\n  original ${original.requests[name]}\n  exported ${exported.requests[name]}`);
  }
}
console.log(`compared ${Object.keys(original.requests).length} requests`);
for (const p of problems) console.log(p);
process.exit(problems.length ? 1 : 0);
