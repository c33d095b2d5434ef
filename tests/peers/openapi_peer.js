// The OpenAPI peer of the tests.
//   node openapi_peer.js validate FILE   validates the description (JSON or YAML) and prints "operations N":
//                                        the number of (path, method) operations of GET..OPTIONS
//   node openapi_peer.js yaml IN OUT     writes the JSON description IN as YAML to OUT
//   node openapi_peer.js github          prints the path of GitHub's description (JSON)
'use strict';
const fs = require('fs');
const path = require('path');
const yaml = require('js-yaml');
const SwaggerParser = require('@apidevtools/swagger-parser');

const METHODS = ['get', 'post', 'put', 'patch', 'delete', 'head', 'options'];

function load(file) {
  const text = fs.readFileSync(file, 'utf8');
  return text.trimStart().startsWith('{') ? JSON.parse(text) : yaml.load(text);
}

function operations(document) {
  let count = 0;
  for (const item of Object.values(document.paths || {})) {
    for (const method of METHODS) if (item && item[method]) count += 1;
  }
  return count;
}

async function main() {
  const [command, ...args] = process.argv.slice(2);
  if (command === 'validate') {
    const document = load(args[0]);
    const count = operations(document);
    await SwaggerParser.validate(structuredClone(document));
    console.log(`operations ${count}`);
  } else if (command === 'yaml') {
    const document = JSON.parse(fs.readFileSync(args[0], 'utf8'));
    fs.writeFileSync(args[1], yaml.dump(document, { noRefs: true, lineWidth: -1 }));
    console.log('written');
  } else if (command === 'github') {
    console.log(path.join(path.dirname(require.resolve('@octokit/openapi/package.json')), 'generated', 'api.github.com.json'));
  } else {
    throw new Error(`unknown command ${command}`);
  }
}

main().catch((error) => {
  console.error(`error: ${error.message}`);
  process.exit(1);
});
