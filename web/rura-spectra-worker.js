// Runs rura-spectra, built to WebAssembly, for the page's spectra mode: the
// chosen files go into the module's in-memory file system under their own
// names, main() runs with the command line a console user would type, and
// the files it wrote there go back to the page with its standard error and
// exit status. The JSON and the CSV come from one run (-o for each), in a
// fresh instance, so that they are exactly what the console command writes.
"use strict";

importScripts("rura-spectra.js"); // defines createRuraSpectra()
importScripts("rura-import.js"); // defines createRuraImport(), for --describe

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

// A fresh instance, not yet run: its runtime started, the run folder made.
// One is made ahead, while the page waits for the engineer, so that a run
// starts at once; each is used for one run only, as a process would be.
function freshInstance() {
  const state = { stderr: [], exitStatus: null };
  state.ready = compiledModule().then((wasm) =>
    createRuraSpectra({
      noInitialRun: true,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance));
        return {};
      },
      print: () => {},
      printErr: () => {}, // the runtime's own notes, not the program's
      onExit: (code) => {
        state.exitStatus = code;
      },
      preRun: [
        (m) => {
          m.FS.init(() => null, () => {}, (code) => {
            if (code !== null && code !== undefined) state.stderr.push(code & 0xff);
          });
          m.FS.mkdir(RUN_FOLDER);
          m.FS.chdir(RUN_FOLDER);
        },
      ],
    }));
  return state;
}
let spare = freshInstance();

// One run of main() on `files` ([name, bytes]) with `args`; how it ended,
// its standard error and the bytes of each of `outputs` (null for one it
// did not write).
async function runSpectra(files, args, outputs) {
  const begun = performance.now();
  const state = spare || freshInstance();
  spare = null;
  const module = await state.ready;
  for (const [name, bytes] of files) module.FS.writeFile(RUN_FOLDER + "/" + name, bytes);
  let ended = "exit";
  let exitStatus = null;
  const started = performance.now();
  try {
    const status = module.callMain(args);
    exitStatus = state.exitStatus === null ? status : state.exitStatus;
  } catch (error) {
    ended = "abort"; // abort() throws out of main
  }
  const elapsedMs = performance.now() - started;
  const setupMs = started - begun; // an instance with the files in place
  const bytes = outputs.map((output) => {
    if (ended !== "exit" || exitStatus !== 0) return null;
    try {
      return module.FS.readFile(RUN_FOLDER + "/" + output);
    } catch (error) {
      return null;
    }
  });
  // The next run's instance, made once this one's answer is on its way.
  setTimeout(() => {
    if (!spare) spare = freshInstance();
  }, 0);
  return {
    ended,
    exitStatus: ended === "abort" ? null : exitStatus,
    stderr: new Uint8Array(state.stderr),
    bytes,
    elapsedMs,
    setupMs,
  };
}

// What `rura-import --describe` says of the files (its JSON), or null where
// it describes none (a file it cannot read, or an importer without it).
let importCompiled = null;
async function describe(files) {
  if (!importCompiled) {
    importCompiled = fetch("rura-import.wasm").then((r) => {
      if (!r.ok) throw new Error("rura-import.wasm: " + r.status);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
  }
  const wasm = await importCompiled;
  const stdout = [];
  let exitStatus = null;
  const module = await createRuraImport({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance));
      return {};
    },
    print: () => {},
    printErr: () => {},
    onExit: (code) => {
      exitStatus = code;
    },
    preRun: [(m) => {
      m.FS.init(() => null, (code) => {
        if (code !== null && code !== undefined) stdout.push(code & 0xff);
      }, () => {});
      m.FS.mkdir(RUN_FOLDER);
      m.FS.chdir(RUN_FOLDER);
      for (const f of files) m.FS.writeFile(f.name, f.bytes);
    }],
  });
  try {
    const status = module.callMain(["--describe"].concat(files.map((f) => f.name)));
    if (exitStatus === null) exitStatus = status;
  } catch (error) {
    return null;
  }
  if (exitStatus !== 0) return null;
  try {
    const described = JSON.parse(new TextDecoder().decode(new Uint8Array(stdout)));
    return described && Array.isArray(described.components) ? described : null;
  } catch (error) {
    return null;
  }
}

// A request: { files, options (the arguments between the files and -o),
// outputs: [[kind, name], ...] }. One run writes every output; the answer
// is one message listing them in order, a failed run once, as the first.
async function run({ files, options, outputs }) {
  const pairs = files.map((f) => [f.name, f.bytes]);
  const args = files.map((f) => f.name).concat(options, ...outputs.map(([, name]) => ["-o", name]));
  postMessage({ type: "progress" });
  const result = await runSpectra(pairs, args, outputs.map(([, name]) => name));
  const results = [];
  for (let k = 0; k < outputs.length; k++) {
    const [kind, name] = outputs[k];
    results.push({ kind, name, ...result, bytes: result.bytes[k] });
    if (!result.bytes[k]) break;
  }
  postMessage({ type: "outputs", results });
}

self.onmessage = (event) => {
  if (event.data.describe) {
    const { id, files } = event.data.describe;
    describe(files).then(
      (described) => postMessage({ type: "described", id, described }),
      () => postMessage({ type: "described", id, described: null }));
    return;
  }
  run(event.data).then(
    () => postMessage({ type: "done" }),
    (error) => postMessage({ type: "failed", message: String(error && error.message ? error.message : error) }),
  );
};
