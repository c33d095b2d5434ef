// An OAuth 2.0 authorization server on 127.0.0.1 for the tests: prints "READY <port>" once it listens.
// Clients: a public native one (PKCE S256, loopback redirect, refresh tokens, device flow), a confidential one
// (client_secret_post), a public one whose device codes live one second, and a service that takes client-credentials
// tokens (client_secret_post). Device codes are polled every second. Every token it grants is printed as "GRANT <grant_type> scope=<scope> token=<token>",
// every request at the token endpoint as "TOKEN <grant_type> <status>".
import http from 'node:http';
import Provider from 'oidc-provider';

const server = http.createServer();
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const { port } = server.address();

const grants = ['authorization_code', 'refresh_token', 'urn:ietf:params:oauth:grant-type:device_code'];
const provider = new Provider(`http://127.0.0.1:${port}`, {
  clients: [
    {
      client_id: 'native-app',
      application_type: 'native',
      token_endpoint_auth_method: 'none',
      redirect_uris: ['http://127.0.0.1/callback'],
      grant_types: grants,
      response_types: ['code'],
    },
    {
      client_id: 'confidential-app',
      client_secret: 'confidential-secret-4f9a',
      token_endpoint_auth_method: 'client_secret_post',
      redirect_uris: ['http://127.0.0.1/callback'],
      application_type: 'native',
      grant_types: grants,
      response_types: ['code'],
    },
    {
      client_id: 'service-app',
      client_secret: 'service-secret-7c2e',
      token_endpoint_auth_method: 'client_secret_post',
      grant_types: ['client_credentials'],
      response_types: [],
      redirect_uris: [],
      scope: 'api:read api:write',
    },
    {
      client_id: 'short-device',
      application_type: 'native',
      token_endpoint_auth_method: 'none',
      redirect_uris: ['http://127.0.0.1/callback'],
      grant_types: grants,
      response_types: ['code'],
    },
  ],
  cookies: { keys: ['brimlet-test-cookie-key'] },
  scopes: ['openid', 'offline_access', 'api:read', 'api:write'],
  features: {
    devInteractions: { enabled: true },
    deviceFlow: { enabled: true },
    clientCredentials: { enabled: true },
  },
  pkce: { required: () => true },
  issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
  ttl: {
    DeviceCode: (ctx, token, client) => (client && client.clientId === 'short-device' ? 1 : 600),
  },
  findAccount: async (ctx, id) => ({ accountId: id, claims: async () => ({ sub: id }) }),
});
// The token endpoint's errors show in the test output when something goes wrong.
provider.on('grant.error', (ctx, error) => console.error(`grant.error ${error.error || error.message}`));
// What the token endpoint granted, for the tests to check against what the client sent on.
provider.on('grant.success', (ctx) => {
  const body = ctx.body || {};
  console.log(`GRANT ${ctx.oidc.params.grant_type} scope=${body.scope || ''} token=${body.access_token || ''}`);
});
// Every request at the token endpoint, granted or not, as "TOKEN <grant_type> <status>": which grant arrived.
provider.use(async (ctx, next) => {
  await next();
  if (ctx.method === 'POST' && ctx.path === '/token') {
    console.log(`TOKEN ${ctx.oidc?.params?.grant_type || ''} ${ctx.status}`);
  }
});
// Device clients may poll every second: the device-flow tests need not wait out the five seconds of the default.
provider.use(async (ctx, next) => {
  await next();
  if (ctx.method === 'POST' && ctx.path === '/device/auth' && ctx.status === 200 && ctx.body?.device_code) {
    ctx.body = { ...ctx.body, interval: 1 };
  }
});
server.on('request', provider.callback());
console.log(`READY ${port}`);

const stop = () => server.close(() => process.exit(0));
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
