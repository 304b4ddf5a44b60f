// SPDX-License-Identifier: GPL-3.0-or-later
// How long the heavy commands take in the WebAssembly core under node, for
// each fast-sum kernel the test build of the module has:
//   node web/tests/timing.mjs [k/N, default 100000000] [module]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const size = process.argv[2] ?? '100000000';
const modulePath = path.resolve(process.argv[3] ?? path.join(root, 'build-web/test-core/nlcore-test-node.mjs'));
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname ??= path.dirname(modulePath);
globalThis.__filename ??= modulePath;
const { default: createNlCore } = await import(pathToFileURL(modulePath).href);
const core = await createNlCore({ wasmBinary: readFileSync(modulePath.replace(/\.mjs$/, '.wasm')) });

for (const name of core.kernels()) {
  core.setKernel(name);
  for (const [what, run] of [['quadsum', () => core.quadsum(size, '.')], ['divergo', () => core.divergoOrder(size, '.')]]) {
    const start = performance.now();
    const result = run();
    const seconds = (performance.now() - start) / 1000;
    console.log(`${name.padEnd(10)} ${what} ${size}: ${seconds.toFixed(2)} s  ${JSON.stringify(result.records.map((r) => r.text))}`);
  }
}
