// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Runs a WASI program under Node's WASI, as the WASI build's emulator: with
// the caller's arguments and environment, the whole file system preopened as
// /, and the program's exit status as Node's own.
//   node --no-warnings wasi-run.mjs program.wasm [argument...]
import { readFile } from 'node:fs/promises';
import { argv, env, exit } from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...args] = argv.slice(2);
const wasi = new WASI({
    version: 'preview1',
    args: [program, ...args],
    env,
    preopens: { '/': '/' },
    returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
// getImportObject() came with Node 20; Node 18 (Debian 12's) has only
// wasiImport, which later versions keep.
const imports = { wasi_snapshot_preview1: wasi.wasiImport };
const instance = await WebAssembly.instantiate(module, imports);
exit(wasi.start(instance));
