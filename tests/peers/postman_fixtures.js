// Writes the Postman collections the import tests read, built with postman-collection itself:
//   node postman_fixtures.js OUT_DIR UPLOAD_FILE
// collection.json: toJSON() of a collection with 3 levels of folders, raw / urlencoded / formdata bodies, basic /
// bearer / apikey auth and disabled entries. shapes.json: the published format's other shapes put in by hand
// (request and url as texts, host and path as texts, a description object, null and missing values, an empty
// body, a byte-order mark), each of which postman-collection reads too.
'use strict';
const fs = require('fs');
const path = require('path');
const { Collection } = require('postman-collection');

const out = process.argv[2];
const upload = process.argv[3];

const basic = { type: 'basic', basic: [{ key: 'username', value: 'alice' }, { key: 'password', value: 's3:cret' }] };
const bearer = { type: 'bearer', bearer: [{ key: 'token', value: 'tok-123' }] };
const apikey = {
  type: 'apikey',
  apikey: [{ key: 'key', value: 'X-Api-Key' }, { key: 'value', value: 'k-1' }, { key: 'in', value: 'header' }],
};
const apikeyQuery = {
  type: 'apikey',
  apikey: [{ key: 'key', value: 'api_key' }, { key: 'value', value: 'q-1' }, { key: 'in', value: 'query' }],
};

const collection = new Collection({
  info: { name: 'Fixture shop', description: 'Every kind of request' },
  auth: bearer,
  item: [
    {
      name: 'Level 1',
      auth: basic,
      item: [
        {
          name: 'Level 2',
          item: [
            {
              name: 'Level 3',
              item: [
                {
                  name: 'Deep raw JSON',
                  request: {
                    method: 'POST',
                    url: '{{baseUrl}}/deep/items?tag=a&tag=b',
                    header: [{ key: 'X-Trace', value: '7' }, { key: 'X-Off', value: 'no', disabled: true },
                             { key: 'Content-Type', value: 'application/json' }],
                    body: { mode: 'raw', raw: '{"name": "deep", "n": 1}', options: { raw: { language: 'json' } } },
                  },
                },
              ],
            },
            {
              name: 'Form login',
              request: {
                method: 'POST',
                url: '{{baseUrl}}/login?next=home',
                header: [{ key: 'Content-Type', value: 'application/x-www-form-urlencoded' }],
                body: {
                  mode: 'urlencoded',
                  urlencoded: [{ key: 'user', value: 'alice' }, { key: 'remember', value: 'yes' },
                               { key: 'debug', value: '1', disabled: true }],
                },
                auth: { type: 'noauth' },
              },
            },
          ],
        },
        {
          name: 'Upload parts',
          request: {
            method: 'PUT',
            url: { host: ['{{baseUrl}}'], path: ['upload', 'parts'],
                   query: [{ key: 'a', value: '1' }, { key: 'b', value: '2', disabled: true }] },
            body: { mode: 'formdata', formdata: [{ key: 'title', value: 'Hello', type: 'text' },
                                                 { key: 'doc', type: 'file', src: upload },
                                                 { key: 'skip', value: 'x', type: 'text', disabled: true }] },
          },
        },
      ],
    },
    { name: 'Empty folder', item: [] },
    {
      name: 'Header key',
      request: { method: 'GET', url: '{{baseUrl}}/keys/header', auth: apikey,
                 header: [{ key: 'Accept', value: 'text/plain' }] },
    },
    { name: 'Query key', request: { method: 'DELETE', url: '{{baseUrl}}/keys/query?x=1', auth: apikeyQuery } },
    { name: 'Collection bearer', request: { method: 'GET', url: '{{baseUrl}}/me' } },
    {
      name: 'Plain text',
      request: { method: 'PATCH', url: '{{baseUrl}}/notes/1',
                 body: { mode: 'raw', raw: 'just text', options: { raw: { language: 'text' } } } },
    },
    {
      name: 'JSON without a type header',
      request: { method: 'POST', url: '{{baseUrl}}/notes',
                 body: { mode: 'raw', raw: '{"n": 2}', options: { raw: { language: 'json' } } } },
    },
  ],
});
fs.writeFileSync(path.join(out, 'collection.json'), JSON.stringify(collection.toJSON(), null, 2));

const shapes = {
  info: { name: 'Shapes', description: { content: 'Described **here**', type: 'text/markdown' },
          schema: 'https://schema.getpostman.com/json/collection/v2.1.0/collection.json' },
  item: [
    { name: 'Request text', request: '{{baseUrl}}/request-text?x=1' },
    { name: 'Url text', request: { method: 'POST', url: '{{baseUrl}}/url-text', body: {} } },
    {
      name: 'Host and path texts',
      request: {
        method: 'GET',
        url: { raw: '{{baseUrl}}/v1/items?q=1&empty', host: '{{baseUrl}}', path: '/v1/items',
               query: [{ key: 'q', value: '1' }, { key: 'empty', value: null }] },
        header: [{ key: 'X-Null', value: null }, { key: 'X-Missing' }, { key: 'X-Set', value: 'v' }],
      },
    },
    { name: 'Folder', item: [{ name: 'Inner', request: { url: { raw: '{{baseUrl}}/inner', host: ['{{baseUrl}}'], path: ['inner'] }, body: { mode: 'raw' } } }] },
  ],
};
// postman-collection reads each of these shapes as well.
new Collection(shapes);
fs.writeFileSync(path.join(out, 'shapes.json'), '\ufeff' + JSON.stringify(shapes, null, 2));
