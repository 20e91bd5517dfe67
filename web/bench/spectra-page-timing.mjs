// Times the spectra mode in headless Chromium on the shared 31932-sample
// Ridgecrest record at the 111 NGA-West2 periods with RotD00/50/100, 5 %
// damping, and the native rura-spectra beside it on the same options. Prints
// the medians of: the native command (wall time of the process, started
// from node); inside the worker, the one run of main() that writes both
// files; and the page from the click on Compute (a fresh WebAssembly
// instance reading the record and computing) to both files offered, to the
// plots drawn, and to the worker's last message (after the browser has
// laid out and painted the plots).
//
//   node web/bench/spectra-page-timing.mjs [runs]   (after make build and make web)
// The record lives outside the project (/work/shared/records, or
// RURA_SHARED_RECORDS); without it the benchmark says so and stops.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const PAGE_DIR = process.env.RURA_WEB_PAGE || path.join(ROOT, "build-web/page");
const NATIVE = process.env.RURA_NATIVE_SPECTRA || path.join(ROOT, "build/rura-spectra");
const RECORDS = process.env.RURA_SHARED_RECORDS || "/work/shared/records";
const RECORD = path.join(RECORDS, "ridgecrest2019_CI_CLC_chinalake.txt");
const RUNS = Number(process.argv[2] || 5);

if (!fs.existsSync(RECORD)) {
  console.log(`skipped: the shared record ${RECORD} is absent`);
  process.exit(0);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "rura-web-spectra-timing-"));
const name = path.basename(RECORD);
fs.copyFileSync(RECORD, path.join(scratch, name));
const OPTIONS = ["--periods", "nga-west2", "--damping", "0.05", "--unit", "g", "--rotd", "0,50,100"];

// The native command: wall time of the whole process, for one file.
const native = [];
for (let i = 0; i < RUNS; i++) {
  const t0 = process.hrtime.bigint();
  const run = spawnSync(NATIVE, [name, ...OPTIONS, "-o", "out.csv"], { cwd: scratch });
  native.push(Number(process.hrtime.bigint() - t0) / 1e6);
  if (run.status !== 0) throw new Error(run.stderr.toString());
}

const server = http.createServer((request, response) => {
  const file = path.join(PAGE_DIR, new URL(request.url, "http://x").pathname);
  if (!file.startsWith(PAGE_DIR) || !fs.existsSync(file) || !fs.statSync(file).isFile())
    return response.writeHead(404).end();
  const type = { ".wasm": "application/wasm", ".js": "text/javascript", ".css": "text/css" }[path.extname(file)];
  response.writeHead(200, { "Content-Type": type || "text/html" }).end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: process.env.RURA_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: fs.mkdtempSync(path.join(scratch, "profile-")),
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

const first = [];
const plotted = [];
const whole = [];
const main = [];
const setup = [];
try {
  const page = await browser.newPage();
  await page.goto(origin + "/index.html#spectra");
  await (await page.$("#spectra-files")).uploadFile(path.join(scratch, name));
  await page.$eval("#spectra-rotd", (e) => { e.value = "0,50,100"; });
  await page.$eval("#spectra-measures", (e) => { e.checked = false; });
  // One run more than counted: the first compiles the module.
  for (let i = 0; i < RUNS + 1; i++) {
    await page.evaluate(() => { window.ruraSpectraRun = undefined; });
    await page.click("#spectra-compute");
    await page.waitForFunction(() => window.ruraSpectraRun !== undefined, { timeout: 600000 });
    const run = await page.evaluate(() => window.ruraSpectraRun);
    if (run.runs.length !== 2 || run.runs.some((r) => r.exitStatus !== 0)) throw new Error(JSON.stringify(run));
    if (i === 0) continue;
    first.push(run.firstResultsMs);
    plotted.push(run.plottedMs);
    whole.push(run.elapsedMs);
    main.push(run.runs[0].workerMs);
    setup.push(run.runs[0].setupMs);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

const n = median(native);
const row = (label, ms, times) => console.log(label.padEnd(52) + (ms.toFixed(0) + " ms").padStart(10) +
  (times ? ("  " + (ms / (n * times)).toFixed(2) + "x native").padStart(18) : ""));
console.log(`${name}, 111 periods, h = 0.05, RotD00/50/100; medians of ${RUNS} runs`);
row("native rura-spectra, one file", n, 0);
row("page: a fresh instance with the files in place", median(setup), 0);
row("page: one run of main() in the worker", median(main), 1);
row("page: click to both files offered", median(first), 1);
row("page: click to the plots drawn", median(plotted), 1);
row("page: click to the end of the run's last message", median(whole), 1);
