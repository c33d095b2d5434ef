// A GraphQL server on 127.0.0.1 for the tests: graphql-js served by graphql-http on a port the system picks.
// `node graphql_server.mjs sample` serves a small schema with resolvers; `node graphql_server.mjs github` serves
// GitHub's public schema (introspection only). Prints "listening on PORT" once it accepts connections.
import http from 'node:http';
import { buildClientSchema, buildSchema, GraphQLError } from 'graphql';
import { createHandler } from 'graphql-http/lib/use/http';

const sampleSchema = `
"The root of every query"
type Query {
  "Greets someone by name"
  hello(name: String = "world"): String!
  country(code: ID!): Country
  countries(filter: CountryFilterInput, first: Int = 10): [Country!]!
  search(text: String!): [SearchResult!]!
  node(id: ID!): Node
  oldHello: String @deprecated(reason: "Use hello")
  boom: String
}

"Something with an id"
interface Node {
  id: ID!
}

"A country of the world"
type Country implements Node {
  id: ID!
  code: ID!
  name: String!
  continent: Continent!
}

type City implements Node {
  id: ID!
  name: String!
  country: Country!
}

"Where a country lies"
enum Continent {
  EUROPE
  ASIA
  "The old name"
  OCEANIA @deprecated(reason: "Use AUSTRALIA")
  AUSTRALIA
}

input CountryFilterInput {
  code: String
  continent: Continent = EUROPE
}

union SearchResult = Country | City

type Mutation {
  "Adds a country for the rest of the run"
  addCountry(code: ID!, name: String!, continent: Continent = EUROPE): Country!
}
`;

const countries = [
  { __typename: 'Country', id: 'c1', code: 'NO', name: 'Norway', continent: 'EUROPE' },
  { __typename: 'Country', id: 'c2', code: 'JP', name: 'Japan', continent: 'ASIA' },
  { __typename: 'Country', id: 'c3', code: 'NZ', name: 'New Zealand', continent: 'AUSTRALIA' },
];
const cities = [{ __typename: 'City', id: 'y1', name: 'Oslo', country: countries[0] }];

const root = {
  hello: ({ name }) => `Hello, ${name}!`,
  country: ({ code }) => countries.find((c) => c.code === code) ?? null,
  countries: ({ filter, first }) =>
    countries
      .filter((c) => !filter || ((!filter.code || c.code === filter.code) && (!filter.continent || c.continent === filter.continent)))
      .slice(0, first),
  search: ({ text }) => [...countries, ...cities].filter((x) => x.name.includes(text)),
  node: ({ id }) => [...countries, ...cities].find((x) => x.id === id) ?? null,
  oldHello: () => 'Hello from the past',
  boom: () => {
    throw new GraphQLError('Boom', { extensions: { code: 'BOOM' } });
  },
  addCountry: ({ code, name, continent }) => {
    const country = { __typename: 'Country', id: `c${countries.length + 1}`, code, name, continent };
    countries.push(country);
    return country;
  },
};

async function schemaFor(kind) {
  if (kind === 'github') {
    const { schema } = await import('@octokit/graphql-schema');
    return buildClientSchema(schema.json);
  }
  return buildSchema(sampleSchema);
}

const schema = await schemaFor(process.argv[2] ?? 'sample');
const handler = createHandler({ schema, rootValue: root });
const server = http.createServer((req, res) => handler(req, res));
server.listen(0, '127.0.0.1', () => console.log(`listening on ${server.address().port}`));
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => server.close(() => process.exit(0)));
