// Runs rura-spectra, built to WebAssembly, for the page's spectra mode: the
// chosen files go into the module's in-memory file system under their own
// names, main() runs with the command line a console user would type, and
// the file it wrote there goes back to the page with its standard error and
// exit status. The CSV and the JSON come from two runs, each a fresh
// instance, so that each file is exactly what the console command writes.
"use strict";

importScripts("rura-spectra.js"); // defines createRuraSpectra()

const RUN_FOLDER = "/run";

// Compiled once, instantiated afresh for every run.
let compiled = null;
function compiledModule() {
  if (!compiled) {
    compiled = fetch("rura-spectra.wasm")
      .then((response) => {
        if (!response.ok) throw new Error("rura-spectra.wasm: " + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}

// One run of main() on `files` ([name, bytes]) with `args`; how it ended,
// its standard error and the bytes of `output` if it wrote that file.
async function runSpectra(files, args, output) {
  const wasm = await compiledModule();
  const stderr = [];
  let exitStatus = null;
  const module = await createRuraSpectra({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance));
      return {};
    },
    print: () => {},
    printErr: () => {}, // the runtime's own notes, not the program's
    onExit: (code) => {
      exitStatus = code;
    },
    preRun: [
      (m) => {
        m.FS.init(() => null, () => {}, (code) => {
          if (code !== null && code !== undefined) stderr.push(code & 0xff);
        });
        m.FS.mkdir(RUN_FOLDER);
        m.FS.chdir(RUN_FOLDER);
        for (const [name, bytes] of files) m.FS.writeFile(name, bytes);
      },
    ],
  });
  let ended = "exit";
  const started = performance.now();
  try {
    const status = module.callMain(args);
    if (exitStatus === null) exitStatus = status;
  } catch (error) {
    ended = "abort"; // abort() throws out of main
  }
  const elapsedMs = performance.now() - started;
  let bytes = null;
  if (ended === "exit" && exitStatus === 0) {
    try {
      bytes = module.FS.readFile(RUN_FOLDER + "/" + output);
    } catch (error) {
      bytes = null;
    }
  }
  return {
    ended,
    exitStatus: ended === "abort" ? null : exitStatus,
    stderr: new Uint8Array(stderr),
    bytes,
    elapsedMs,
  };
}

// A request: { files, options (the arguments between the files and -o),
// outputs: [[kind, name], ...] }. The runs go in order and stop at the first
// that fails; each finished run is posted as it ends.
async function run({ files, options, outputs }) {
  const pairs = files.map((f) => [f.name, f.bytes]);
  const names = files.map((f) => f.name);
  for (const [kind, output] of outputs) {
    postMessage({ type: "progress", kind });
    const result = await runSpectra(pairs, names.concat(options, ["-o", output]), output);
    postMessage({ type: "output", kind, name: output, ...result });
    if (!result.bytes) return;
  }
}

self.onmessage = (event) => {
  run(event.data).then(
    () => postMessage({ type: "done" }),
    (error) => postMessage({ type: "failed", message: String(error && error.message ? error.message : error) }),
  );
};
