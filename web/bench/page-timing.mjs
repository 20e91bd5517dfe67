// Times the whole computation of a 32000-sample record in headless Chromium,
// with the SIMD128 sweep and with resp, and the native program beside it:
// from the click on Compute to the results in the page (a fresh WebAssembly
// instance, reading, integrating, the sweep, both files) and, inside the
// worker, the run alone. Prints the medians.
//
//   node web/bench/page-timing.mjs [runs]      (after make build and make web)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const PAGE_DIR = path.join(ROOT, "build-web/page");
const NATIVE = path.join(ROOT, "build/rura-vUv");
const RUNS = Number(process.argv[2] || 7);
const SAMPLES = 32000;

// A record of SAMPLES steps of 0.01 s: decaying sines of a few periods
// with a little deterministic noise, in cm/s^2.
function makeRecord() {
  let seed = 12345;
  const noise = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648 - 0.5);
  const lines = ['"timing record"', '"components: H1, H2, UP"', '"units: cm/s^2"', '"32000 samples"'];
  for (let i = 0; i < SAMPLES; i++) {
    const t = i * 0.01;
    const envelope = Math.exp(-(((t - 60) / 40) ** 2));
    const a = [0.7, 1.3, 0.4].map((p, c) =>
      envelope * (200 * Math.sin((2 * Math.PI * t) / p + c) + 50 * noise()));
    lines.push(t.toFixed(2) + " " + a.map((v) => v.toExponential(6).toUpperCase()).join(" "));
  }
  return lines.join("\n") + "\n";
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "rura-web-timing-"));
const recordPath = path.join(scratch, "timing-record.txt");
fs.writeFileSync(recordPath, makeRecord());

// The native program, for comparison: wall time of the whole process.
const native = [];
for (let i = 0; i < RUNS; i++) {
  const t0 = process.hrtime.bigint();
  const run = spawnSync(NATIVE, [], { cwd: scratch, input: "timing-record.txt\n0.05\nspectra.csv\n" });
  native.push(Number(process.hrtime.bigint() - t0) / 1e6);
  if (run.status !== 0) throw new Error(run.stderr.toString());
}

const server = http.createServer((request, response) => {
  const name = new URL(request.url, "http://x").pathname;
  const file = path.join(PAGE_DIR, name === "/" ? "index.html" : name);
  if (!file.startsWith(PAGE_DIR) || !fs.existsSync(file)) return response.writeHead(404).end();
  const type = { ".wasm": "application/wasm", ".js": "text/javascript", ".css": "text/css" }[path.extname(file)];
  response.writeHead(200, { "Content-Type": type || "text/html" }).end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  userDataDir: fs.mkdtempSync(path.join(scratch, "profile-")),
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

const results = {};
try {
  const page = await browser.newPage();
  for (const kernel of ["", "resp"]) {
    await page.goto(origin + "/index.html" + (kernel ? "?kernel=" + kernel : ""));
    await (await page.$("#record-files")).uploadFile(recordPath);
    const whole = [];
    const worker = [];
    for (let i = 0; i < RUNS + 1; i++) {
      await page.evaluate(() => { window.ruraLastRun = undefined; });
      await page.click("#compute");
      await page.waitForFunction(() => window.ruraLastRun !== undefined, { timeout: 60000 });
      const run = await page.evaluate(() => window.ruraLastRun);
      if (run.exitStatus !== 0) throw new Error("run failed: " + JSON.stringify(run));
      if (i === 0) continue; // the first run also compiles the module
      whole.push(run.elapsedMs);
      worker.push(run.workerMs);
    }
    results[kernel || "simd128"] = { whole: median(whole), worker: median(worker) };
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(`${SAMPLES} samples, 300 periods, h = 0.05; medians of ${RUNS} runs`);
console.log(`native rura-vUv (whole process):        ${median(native).toFixed(1)} ms`);
for (const [name, r] of Object.entries(results))
  console.log(`page, ${name.padEnd(8)} click to plots ${r.whole.toFixed(1)} ms, in the worker ${r.worker.toFixed(1)} ms`);
