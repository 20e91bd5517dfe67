// Runs the console program, built to WebAssembly, once per request: the
// record goes into the module's in-memory file system, the three console
// answers into its standard input, and main() runs exactly as it does at a
// console. Standard output, standard error, the exit status and the two
// files it wrote go back to the page; a run diagnostic ends the program
// with a failure status, as on the console. The page stays responsive meanwhile.
//
// Files in the formats rura-import reads go first through rura-import, built
// the same way, with the command line a console user would type; its record
// then goes to the program. A failed import ends the request with its message.
"use strict";

importScripts("rura-vUv.js"); // defines createRura()
importScripts("rura-import.js"); // defines createRuraImport()

// The working folder of a run and the name the spectra file gets there.
const RUN_FOLDER = "/run";
const SPECTRA_NAME = "spectra.csv";

// Compiled once, instantiated afresh for every run: a fresh instance starts
// from zeroed arrays and closed files, as the program expects.
const compiled = new Map();
function compiledModule(file) {
  if (!compiled.has(file)) {
    compiled.set(file, fetch(file)
      .then((response) => {
        if (!response.ok) throw new Error(file + ": " + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes)));
  }
  return compiled.get(file);
}

// ---- which files go through rura-import ------------------------------

// Two or three files are always components for rura-import; one file only
// when rura-import recognises a format in it. It names the format itself
// (--recognise): "record" is a file already in the program's layout,
// "columns" one in no format it recognises, which goes to the program as it is.
async function needsImport(files) {
  if (files.length > 1) return true;
  const [file] = files;
  const { exitStatus, stdout } = await runMain(createRuraImport, "rura-import.wasm",
    ["--recognise", file.name], { files: [[file.name, file.bytes]] });
  if (exitStatus !== 0) return false;
  const format = new TextDecoder().decode(stdout).trim();
  return format !== "record" && format !== "columns";
}

// The program takes names of up to 40 characters, as typed at a console;
// a name it could not take as the same file is replaced.
function consoleName(name) {
  const fits = name.length > 0 && name.length <= 40 && !name.includes("/") && name.trim() === name;
  return fits ? name : "record.txt";
}

// The record name rura-import gives by default, NAME-record.txt with NAME
// from the first input, if the program can take it as typed at a console.
function importedRecordName(firstName) {
  const dot = firstName.lastIndexOf(".");
  const stem = dot > 0 ? firstName.slice(0, dot) : firstName;
  return consoleName(stem + "-record.txt");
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

// One run of a program's main() in a fresh instance: `files` ([name, bytes])
// go into the run folder and `input` is its standard input. How it ended,
// its console output and a reader of the files it left there.
async function runMain(factory, wasmFile, args, { files, input = new Uint8Array(0), onLine = null, env = {} }) {
  const wasm = await compiledModule(wasmFile);
  let next = 0;
  const stdout = byteSink(onLine);
  const stderr = byteSink(null);
  let exitStatus = null;
  const module = await factory({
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
        m.FS.init(() => (next < input.length ? input[next++] : null), stdout.put, stderr.put);
        m.FS.mkdir(RUN_FOLDER);
        m.FS.chdir(RUN_FOLDER);
        for (const [name, bytes] of files) m.FS.writeFile(name, bytes);
        for (const key in env) m.ENV[key] = env[key];
      },
    ],
  });
  let ended = "exit";
  try {
    const status = module.callMain(args);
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
    ended,
    exitStatus: ended === "abort" ? null : exitStatus,
    stdout: new Uint8Array(stdout.bytes),
    stderr: new Uint8Array(stderr.bytes),
    read,
  };
}

// rura-import on the files with the chosen unit and window options, in a
// folder of its own.
async function runImport(files, unit, windowArgs) {
  const output = importedRecordName(files[0].name);
  const { read, ...result } = await runMain(createRuraImport, "rura-import.wasm",
    files.map((f) => f.name).concat(["--unit", unit], windowArgs, ["-o", output]),
    { files: files.map((f) => [f.name, f.bytes]) });
  return { ...result, record: result.exitStatus === 0 ? read(output) : null, recordName: output };
}

async function run({ files, unit, windowArgs = [], damping, kernel }) {
  const started = performance.now();
  let imported = null;
  let record = files[0].bytes;
  let recordName = consoleName(files[0].name);
  if (await needsImport(files)) {
    postMessage({ type: "progress", text: "Importing the record with rura-import…" });
    imported = await runImport(files, unit, windowArgs);
    if (!imported.record) {
      return { type: "done", stage: "import", imported, elapsedMs: performance.now() - started };
    }
    record = imported.record;
    recordName = imported.recordName;
  }
  const { read, ...result } = await runMain(createRura, "rura-vUv.wasm", [], {
    files: [[recordName, record]],
    input: new TextEncoder().encode(recordName + "\n" + damping + "\n" + SPECTRA_NAME + "\n"),
    onLine: (line) => {
      if (line.includes("nn and DT=")) postMessage({ type: "count", line: line.trim() });
      for (const [prompt, stage] of STAGES)
        if (line.includes(prompt)) postMessage({ type: "progress", text: stage });
    },
    env: kernel ? { RURA_SWEEP_KERNEL: kernel } : {},
  });
  return {
    type: "done",
    stage: "program",
    imported,
    record,
    recordName,
    ...result,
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
