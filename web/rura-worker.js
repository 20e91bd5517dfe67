// Runs the console program, built to WebAssembly, once per request: the
// record goes into the module's in-memory file system, the three console
// answers into its standard input, and main() runs exactly as it does at a
// console. Standard output, standard error, the exit status and the two
// files it wrote go back to the page; a run diagnostic ends the program
// with a failure status, as on the console. The page stays responsive meanwhile.
"use strict";

importScripts("rura-vUv.js"); // defines createRura()

// The working folder of a run and the name the spectra file gets there.
const RUN_FOLDER = "/run";
const SPECTRA_NAME = "spectra.csv";

// Compiled once, instantiated afresh for every run: a fresh instance starts
// from zeroed arrays and closed files, as the program expects.
let compiled = null;
function compiledModule() {
  if (!compiled) {
    compiled = fetch("rura-vUv.wasm")
      .then((response) => {
        if (!response.ok) throw new Error("rura-vUv.wasm: " + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}

// Collects bytes written to one of the program's console streams and tells
// `onLine` about each completed line, so the page can show progress.
function byteSink(onLine) {
  const bytes = [];
  let lineStart = 0;
  return {
    bytes,
    put(code) {
      if (code === null || code === undefined) return;
      bytes.push(code & 0xff);
      if (code === 10 && onLine) {
        onLine(new TextDecoder().decode(new Uint8Array(bytes.slice(lineStart, bytes.length - 1))));
        lineStart = bytes.length;
      }
    },
  };
}

// The console prompts announce each stage before it runs.
const STAGES = [
  ["Enter Damping Factor", "Integrating the ground velocities…"],
  ["Enter Output Response Spectra File Name", "Computing the spectra: 300 periods, 3 components…"],
];

async function run({ record, recordName, damping, kernel }) {
  const started = performance.now();
  const wasm = await compiledModule();
  const answers = new TextEncoder().encode(recordName + "\n" + damping + "\n" + SPECTRA_NAME + "\n");
  let next = 0;
  const stdout = byteSink((line) => {
    if (line.includes("nn and DT=")) postMessage({ type: "count", line: line.trim() });
    for (const [prompt, stage] of STAGES)
      if (line.includes(prompt)) postMessage({ type: "progress", text: stage });
  });
  const stderr = byteSink(null);
  let exitStatus = null;

  const module = await createRura({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance));
      return {};
    },
    print: () => {},
    printErr: () => {}, // the runtime's own notes ("Aborted()"), not the program's
    onExit: (code) => {
      exitStatus = code;
    },
    preRun: [
      (m) => {
        m.FS.init(() => (next < answers.length ? answers[next++] : null), stdout.put, stderr.put);
        m.FS.mkdir(RUN_FOLDER);
        m.FS.chdir(RUN_FOLDER);
        m.FS.writeFile(recordName, record);
        if (kernel) m.ENV.RURA_SWEEP_KERNEL = kernel;
      },
    ],
  });

  let ended = "exit";
  try {
    const status = module.callMain([]);
    if (exitStatus === null) exitStatus = status;
  } catch (error) {
    // An abnormal end (abort()) throws out of main.
    ended = "abort";
  }
  const read = (name) => {
    try {
      return module.FS.readFile(RUN_FOLDER + "/" + name);
    } catch (error) {
      return null;
    }
  };
  return {
    type: "done",
    ended,
    exitStatus: ended === "abort" ? null : exitStatus,
    stdout: new Uint8Array(stdout.bytes),
    stderr: new Uint8Array(stderr.bytes),
    velocity: read("Ground-Vel.csv"),
    spectra: read(SPECTRA_NAME),
    elapsedMs: performance.now() - started,
  };
}

self.onmessage = (event) => {
  run(event.data).then(
    (result) => postMessage(result),
    (error) => postMessage({ type: "failed", message: String(error && error.message ? error.message : error) }),
  );
};
