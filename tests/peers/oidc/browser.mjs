// Plays the user's browser: follows an authorization or verification URL, signs in on the server's own pages,
// consents (or aborts with --abort) and fetches the final redirect. Prints "PAGE <status> <url>" for the last page.
// Usage: node browser.mjs URL [--abort] [--user-code CODE]
const args = process.argv.slice(2);
let url = new URL(args[0]);
const abort = args.includes('--abort');
const codeAt = args.indexOf('--user-code');
const userCode = codeAt >= 0 ? args[codeAt + 1] : undefined;
const cookies = new Map();

function cookieHeader() {
  return [...cookies].map(([name, value]) => `${name}=${value}`).join('; ');
}

function keepCookies(response) {
  // Older runtimes join the cookies into one header; the server's cookies carry no commas of their own.
  const lines = response.headers.getSetCookie
    ? response.headers.getSetCookie()
    : (response.headers.get('set-cookie') || '').split(/,(?=[^;,]+=)/).filter(Boolean);
  for (const line of lines) {
    const [pair] = line.split(';');
    const at = pair.indexOf('=');
    cookies.set(pair.slice(0, at).trim(), pair.slice(at + 1).trim());
  }
}

function hiddenInputs(html) {
  const fields = {};
  for (const match of html.matchAll(/<input type="hidden" name="([^"]+)" value="([^"]*)"\/?>/g)) {
    fields[match[1]] = match[2];
  }
  return fields;
}

function formAction(html, base) {
  const match = html.match(/<form[^>]*action="([^"]*)"/);
  return new URL(match[1].replaceAll('&amp;', '&'), base);
}

let method = 'GET';
let body;
for (let step = 0; step < 30; step += 1) {
  const response = await fetch(url, {
    method,
    body,
    redirect: 'manual',
    headers: {
      cookie: cookieHeader(),
      ...(body ? { 'content-type': 'application/x-www-form-urlencoded' } : {}),
    },
    signal: AbortSignal.timeout(10000),
  });
  keepCookies(response);
  method = 'GET';
  body = undefined;
  if (response.status >= 300 && response.status < 400) {
    url = new URL(response.headers.get('location'), url);
    continue;
  }
  const html = await response.text();
  if (url.pathname === '/callback' || response.status !== 200) {
    console.log(`PAGE ${response.status} ${url.pathname}`);
    process.exit(0);
  }
  if (html.includes('name="prompt" value="login"')) {
    method = 'POST';
    body = new URLSearchParams({ prompt: 'login', login: 'alice', password: 'any' }).toString();
    url = formAction(html, url);
  } else if (html.includes('name="prompt" value="consent"')) {
    if (abort) {
      url = new URL(`${url.pathname}/abort`, url);
    } else {
      method = 'POST';
      body = new URLSearchParams({ prompt: 'consent' }).toString();
      url = formAction(html, url);
    }
  } else if (html.includes('id="op.deviceInputForm"')) {
    method = 'POST';
    body = new URLSearchParams({ ...hiddenInputs(html), user_code: userCode }).toString();
    url = formAction(html, url);
  } else if (html.includes('id="op.deviceConfirmForm"')) {
    method = 'POST';
    const fields = hiddenInputs(html);
    if (abort) {
      delete fields.confirm;
      fields.abort = 'yes';
    }
    body = new URLSearchParams(fields).toString();
    url = formAction(html, url);
  } else {
    console.log(`PAGE ${response.status} ${url.pathname}`);
    process.exit(0);
  }
}
console.log('PAGE too-many-steps');
process.exit(1);
