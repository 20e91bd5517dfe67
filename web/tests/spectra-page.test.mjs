// The page's spectra mode in headless Chromium, served from 127.0.0.1,
// against the native rura-spectra: the same files and options must give the
// same CSV and JSON byte for byte, and a mistake the native command's
// message with no file offered.
//
//   node --test web/tests/        (after make build and make web)
// RURA_NATIVE_SPECTRA and RURA_WEB_PAGE name other builds;
// RURA_WEB_SPECTRA_SCREENSHOT a PNG file for a picture of the mode with the
// example's results (RURA_WEB_SPECTRA_PHONE_SCREENSHOT: at a phone's width).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { EXAMPLE, IMPORT_EXAMPLES, PAGE_DIR, ROOT, closePage, openPage, scratchFolders } from "./harness.mjs";

const NATIVE = process.env.RURA_NATIVE_SPECTRA || path.join(ROOT, "build/rura-spectra");
const IMPORTER = process.env.RURA_NATIVE_IMPORTER || path.join(ROOT, "build/rura-import");
const { scratch, fresh: freshFolder } = scratchFolders("rura-web-spectra-test-");

// The command-line options the page types for the form's values.
function commandOptions({ damping = "0.05", periods = "nga-west2", unit = "g", rotd = "50,100", measures = true }) {
  const options = ["--periods", periods.trim(), "--damping", damping.trim(), "--unit", unit];
  if (rotd && rotd.trim()) options.push("--rotd", rotd.trim());
  if (measures) options.push("--measures");
  return options;
}

// The native rura-spectra in a fresh folder on `files` ([name, bytes], in
// this order) with `options`, once for `output`: its message, its status and
// every file it left there besides the inputs.
// One native run writing each of `outputs` (-o for each, as the page runs
// it): its standard error, status, the files it left and their bytes.
function runNative(files, options, outputs) {
  const folder = freshFolder();
  for (const [name, bytes] of files) fs.writeFileSync(path.join(folder, name), bytes);
  const run = spawnSync(NATIVE, files.map(([name]) => name).concat(options, ...outputs.map((o) => ["-o", o])), {
    cwd: folder,
    env: { PATH: process.env.PATH },
  });
  const inputs = new Set(files.map(([name]) => name));
  const left = fs.readdirSync(folder).filter((n) => !inputs.has(n));
  const written = (name) => (fs.existsSync(path.join(folder, name)) ? fs.readFileSync(path.join(folder, name)) : null);
  return {
    stderr: run.stderr.toString(),
    status: run.status,
    left,
    outputs: outputs.map(written),
  };
}

let opened;
let origin;
let page;
const requests = [];
const downloads = freshFolder();

before(async () => {
  assert.ok(fs.existsSync(NATIVE), `native rura-spectra ${NATIVE} (make build)`);
  assert.ok(fs.existsSync(path.join(PAGE_DIR, "rura-spectra.wasm")), `page in ${PAGE_DIR} (make web)`);
  opened = await openPage(scratch, downloads, requests);
  ({ origin, page } = opened);
});

after(async () => {
  await closePage(opened, scratch);
});

async function setText(id, value) {
  await page.$eval("#" + id, (e) => { e.value = ""; });
  if (value) await page.type("#" + id, value);
}

// Loads the page afresh, switches to the spectra mode, chooses the files and
// fills the form as `form` says, computes and waits for the end of the run.
async function runPage(paths, form) {
  await page.goto("about:blank");
  await page.goto(origin + "/index.html");
  await page.click("#mode-spectra");
  const input = await page.$("#spectra-files");
  await input.uploadFile(...paths);
  await setText("spectra-damping", form.damping ?? "0.05");
  const periods = form.periods ?? "nga-west2";
  if (["nga-west2", "program"].includes(periods)) {
    await page.select("#spectra-periods", periods);
  } else {
    await page.select("#spectra-periods", "list");
    await setText("spectra-period-list", periods);
  }
  await page.select("#spectra-unit", form.unit ?? "g");
  // rotd null: the field as the page fills it.
  if (form.rotd !== null) await setText("spectra-rotd", form.rotd ?? "50,100");
  if (await page.$eval("#spectra-measures", (e) => e.checked) !== (form.measures ?? true))
    await page.click("#spectra-measures");
  await page.click("#spectra-compute");
  await page.waitForFunction(() => window.ruraSpectraRun !== undefined, { timeout: 120000 });
  return page.evaluate(() => ({
    status: document.getElementById("spectra-status").textContent,
    error: document.getElementById("spectra-error").textContent,
    csvShown: !document.getElementById("download-spectra-csv").hidden,
    csvName: document.getElementById("download-spectra-csv").getAttribute("download"),
    jsonShown: !document.getElementById("download-spectra-json").hidden,
    jsonName: document.getElementById("download-spectra-json").getAttribute("download"),
    panels: Array.from(document.querySelectorAll("#design-plots figure.panel")).map((f) => ({
      title: f.getAttribute("aria-label"),
      canvas: f.querySelectorAll("canvas").length,
      legend: Array.from(f.querySelectorAll(".u-legend .u-series .u-label")).map((l) => l.textContent),
      width: f.getBoundingClientRect().width,
    })),
    measureRows: Array.from(document.querySelectorAll("#measures-table tbody tr")).map(
      (r) => Array.from(r.cells).map((c) => c.textContent)),
    programHidden: document.getElementById("program-mode").hidden,
    run: window.ruraSpectraRun,
  }));
}

// Clicks a download link and returns the bytes of the file it saved.
async function download(id, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.click("#" + id);
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && !fs.existsSync(file + ".crdownload")) return fs.readFileSync(file);
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download of ${name}`);
}

// The downloads as tables, so that a difference names its line and column:
// every header, comment, column and row as the native file's, every value
// the same text.
function sameValue(column, shown, native) {
  assert.equal(shown, native, `${column}: ${shown} against native ${native}`);
}

function sameCsv(shown, native) {
  const a = shown.split("\n");
  const b = native.split("\n");
  assert.equal(a.length, b.length, "lines");
  let columns = null;
  a.forEach((line, i) => {
    if (!/^-?[0-9.]/.test(b[i]) && !/^(rotd50|[0-9]+),/.test(b[i])) {
      assert.equal(line, b[i], "line " + (i + 1));
      columns = b[i].includes(",") ? b[i].split(",") : columns;
      return;
    }
    const x = line.split(",");
    const y = b[i].split(",");
    assert.equal(x.length, y.length, "fields of line " + (i + 1));
    y.forEach((v, k) => {
      sameValue(columns[k], x[k], v);
    });
  });
}

function sameJson(shown, native) {
  const { columns: a, measures: am, ...headA } = shown;
  const { columns: b, measures: bm, ...headB } = native;
  assert.deepEqual(headA, headB);
  for (const [table, x, y] of [["columns", a, b], ["measures", am, bm]]) {
    if (!y) {
      assert.equal(x, undefined, table);
      continue;
    }
    assert.deepEqual(Object.keys(x), Object.keys(y), table);
    for (const column of Object.keys(y)) {
      assert.equal(x[column].length, y[column].length, column);
      y[column].forEach((v, k) => {
        if (v === null) assert.equal(x[column][k], v, column);
        else sameValue(column, String(x[column][k]), String(v));
      });
    }
  }
}

const saved = new Map();

const exampleFile = (name) => [name, fs.readFileSync(path.join(IMPORT_EXAMPLES, name))];
const KNET = "FIX0010001010000";
const KIKNET = "FIXH010001010000";

describe("the spectra mode gives native rura-spectra's files byte for byte", () => {
  // name; [name, bytes] of the files in the order the page takes them
  // (K-NET's NS, EW, UD as on the command line, others by name); the form's values
  const cases = [
    ["the example record, default options", [["synthetic-record.txt", fs.readFileSync(EXAMPLE)]], {}],
    ["the example record, three dampings, the program's periods, cm/s2, RotD00/50/100",
      [["synthetic-record.txt", fs.readFileSync(EXAMPLE)]],
      { damping: "0.02,0.05,0.1", periods: "program", unit: "cm/s2", rotd: "0,50,100" }],
    ["the example record, a typed period list, m/s2, no measures",
      [["synthetic-record.txt", fs.readFileSync(EXAMPLE)]],
      { damping: "0", periods: "0.1, 0.2,0.5,1,2", unit: "m/s2", measures: false }],
    ["three PEER files", ["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"].map(exampleFile), {}],
    ["three K-NET files", [KNET + ".NS", KNET + ".EW", KNET + ".UD"].map(exampleFile), { damping: "0.05,0.1" }],
    ["three KiK-net files", [KIKNET + ".NS2", KIKNET + ".EW2", KIKNET + ".UD2"].map(exampleFile), {}],
    ["one COSMOS V2 file with three channels", ["FIX.V2c"].map(exampleFile), { periods: "log:0.05:5:20" }],
    ["delimited columns", ["spreadsheet.csv"].map(exampleFile), { rotd: "" }],
    ["three ESM ASCII files", ["HNE", "HNN", "HNZ"].map((c) => exampleFile(`XX.FIX..${c}.D.20000101.000000.C.ACC.ASC`)),
      { damping: "0.02" }],
    ["one GeoNet V2A file", ["20000101_000000_FIX_20.V2A"].map(exampleFile), {}],
    ["one CSMIP V2 file", ["FIX.V2"].map(exampleFile), { unit: "cm/s2" }],
    ["three USGS SMC files", ["FIX0A.smc", "FIX0B.smc", "FIX0C.smc"].map(exampleFile), {}],
    // The RotD field as the page fills it: blank, the command's own, which
    // drops RotD for one component instead of failing.
    ["one PEER file, the page's own RotD", ["FIX-H1.AT2"].map(exampleFile), { rotd: null }],
  ];
  for (const [name, files, form] of cases) {
    test(name, async () => {
      const options = commandOptions(form);
      const stem = files[0][0].slice(0, files[0][0].lastIndexOf(".")) + "-spectra";
      const native = runNative(files, options, [stem + ".json", stem + ".csv"]);
      assert.equal(native.status, 0, native.stderr);
      const json = { stderr: native.stderr, output: native.outputs[0] };
      const csv = { output: native.outputs[1] };
      const folder = freshFolder();
      // Chosen in reverse: the page takes them in its own order.
      for (const [file, bytes] of files) fs.writeFileSync(path.join(folder, file), bytes);
      const shown = await runPage(files.map(([file]) => path.join(folder, file)).reverse(), form);
      assert.equal(shown.error, json.stderr);
      assert.deepEqual(shown.run.options, options);
      assert.deepEqual(shown.run.runs.map((r) => [r.kind, r.ended, r.exitStatus]), [["json", "exit", 0], ["csv", "exit", 0]]);
      assert.ok(shown.programHidden);
      assert.ok(shown.csvShown && shown.jsonShown);
      assert.deepEqual([shown.csvName, shown.jsonName], [stem + ".csv", stem + ".json"]);
      const pageCsv = await download("download-spectra-csv", stem + ".csv");
      const pageJson = await download("download-spectra-json", stem + ".json");
      saved.set(name, { pageCsv, pageJson, csv: csv.output, json: json.output });
      sameCsv(pageCsv.toString(), csv.output.toString());
      sameJson(JSON.parse(pageJson.toString()), JSON.parse(json.output.toString()));

      // What the plots and the table show, read from the native JSON.
      const result = JSON.parse(json.output.toString());
      const dampings = [...new Set(result.columns.damping)].map((h) => "h = " + h);
      const rotd = Object.keys(result.columns).filter((c) => /^rotd\d+$/.test(c));
      const components = result.horizontals || result.components.map((_, c) => c + 1);
      assert.equal(shown.panels.length, components.length + rotd.length);
      for (const panel of shown.panels) {
        assert.equal(panel.canvas, 1, panel.title);
        assert.deepEqual(panel.legend.filter((l) => l !== "period (s)"), dampings, panel.title);
        assert.ok(panel.title.endsWith(": PSA (" + result.unit.acceleration + ") against period (s)"), panel.title);
      }
      assert.deepEqual(shown.panels.slice(components.length).map((p) => p.title.split(" ")[0]),
        rotd.map((c) => "RotD" + c.slice(4)));
      const measures = result.measures ? result.measures.component.length : 0;
      assert.equal(shown.measureRows.length, measures);
      if (measures) {
        const pga = shown.measureRows.map((r) => Number(r[1]));
        result.measures.pga.forEach((v, k) => assert.ok(Math.abs(pga[k] - v) <= 5e-4 * Math.abs(v), "PGA " + k));
      }
      if (name.startsWith("the example record, three dampings")) {
        if (process.env.RURA_WEB_SPECTRA_SCREENSHOT)
          await page.screenshot({ path: process.env.RURA_WEB_SPECTRA_SCREENSHOT, fullPage: true });
      }
    });
  }

  // Byte for byte: the WebAssembly build computes with the same portable
  // sin, cos, exp and log as the native one, and its SIMD128 kernel gives
  // the scalar kernel's bits.
  for (const [name] of cases) {
    test(`${name}: byte for byte`, () => {
      const files = saved.get(name);
      assert.ok(files, "the run above saved its downloads");
      assert.ok(files.pageCsv.equals(files.csv), "CSV");
      assert.ok(files.pageJson.equals(files.json), "JSON");
    });
  }

  test("the plots fit a phone's width", async () => {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
    try {
      const shown = await runPage([EXAMPLE], { damping: "0.02,0.05" });
      assert.equal(shown.panels.length, 4);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
      for (const panel of shown.panels) assert.ok(panel.width <= 390 && panel.width >= 300, panel.title);
      if (process.env.RURA_WEB_SPECTRA_PHONE_SCREENSHOT)
        await page.screenshot({ path: process.env.RURA_WEB_SPECTRA_PHONE_SCREENSHOT, fullPage: true });
    } finally {
      await page.setViewport({ width: 1280, height: 900 });
    }
  });

  test("no request leaves the page's own server", () => {
    const foreign = requests.filter((u) => !u.startsWith(origin + "/") && !u.startsWith("blob:") &&
      !u.startsWith("data:"));
    assert.deepEqual(foreign, []);
  });
});

describe("the plots' axes", () => {
  // A record of tiny values (PSA about 1e-5 g): each tick of the log axes
  // reads as its number, and the period axis ends where the periods do.
  test("ticks read 1e-5 and 0.0001, never 0; the period axis spans the periods", async () => {
    const values = [];
    for (let i = 0; i < 400; i++) values.push((2e-6 * Math.sin(i / 5)).toExponential(7));
    const rows = [];
    for (let i = 0; i < values.length; i += 5) rows.push(" " + values.slice(i, i + 5).join(" "));
    const folder = freshFolder();
    const file = path.join(folder, "TINY.AT2");
    fs.writeFileSync(file, "PEER NGA STRONG MOTION DATABASE RECORD\nTiny, 01/01/2000, FIX, H1\n" +
      "ACCELERATION TIME HISTORY IN UNITS OF G\nNPTS=    400, DT=    .0100 SEC\n" + rows.join("\n") + "\n");
    const shown = await runPage([file], { rotd: "" });
    assert.equal(shown.error, "");
    const axes = await page.evaluate(() => Array.from(document.querySelectorAll("#design-plots figure.panel")).map((f) => ({
      x: [f.ruraPlot.scales.x.min, f.ruraPlot.scales.x.max],
      ticks: f.ruraPlot.axes.map((a) => a._values),
      y: [f.ruraPlot.scales.y.min, f.ruraPlot.scales.y.max],
    })));
    assert.equal(axes.length, 1);
    const [{ x, ticks, y }] = axes;
    // The NGA-West2 periods: 0.01 s to 20 s.
    assert.deepEqual(x, [0.01, 20]);
    // Labels at the decades (the ticks between them unlabelled).
    assert.deepEqual(ticks[0].filter((t) => t !== "" && t !== null), ["0.01", "0.1", "1", "10"]);
    assert.ok(y[0] < 1e-5 && y[1] > 1e-5, `y from ${y[0]} to ${y[1]}`);
    const yTicks = ticks[1].filter((t) => t !== "" && t !== null);
    assert.ok(yTicks.includes("1e-5") && yTicks.includes("0.0001"), yTicks.join(" "));
    // Each label the number of its tick, to the tick's own precision.
    for (const t of yTicks) assert.ok(Number(t) > 0 && /^(1e-\d+|0\.0*1)$/.test(t), t);
    // The text of each tick, from its number.
    const texts = await page.evaluate(() => [1e-5, 0.0001, 0.001, 0.01, 1, 20, 100, 200000].map(window.rura.tickText));
    assert.deepEqual(texts, ["1e-5", "0.0001", "0.001", "0.01", "1", "20", "100", "2e5"]);
  });
});

describe("the components", () => {
  // What the native rura-import says of the files, or null where it has no
  // --describe yet.
  function describeNative(files) {
    const folder = freshFolder();
    for (const [name, bytes] of files) fs.writeFileSync(path.join(folder, name), bytes);
    const run = spawnSync(IMPORTER, ["--describe"].concat(files.map(([name]) => name)), { cwd: folder });
    return run.status === 0 ? JSON.parse(run.stdout.toString()) : null;
  }

  test("the horizontal pair by direction, the components with their directions", async (t) => {
    const files = ["FIX.V2"].map(exampleFile);
    const described = describeNative(files);
    if (!described) {
      t.skip("the native rura-import has no --describe");
      return;
    }
    const folder = freshFolder();
    for (const [file, bytes] of files) fs.writeFileSync(path.join(folder, file), bytes);
    await page.goto("about:blank");
    await page.goto(origin + "/index.html#spectra");
    await (await page.$("#spectra-files")).uploadFile(path.join(folder, "FIX.V2"));
    await page.waitForFunction(() => window.ruraSpectraDescribed !== undefined, { timeout: 30000 });
    const shown = await page.evaluate(() => ({
      hidden: document.getElementById("spectra-pair-field").hidden,
      line: document.getElementById("spectra-components").textContent,
      chosen: document.getElementById("spectra-horizontals").value,
      described: window.ruraSpectraDescribed,
    }));
    assert.deepEqual(shown.described, described);
    assert.equal(shown.hidden, false);
    for (const c of described.components.filter((x) => x.present))
      assert.ok(shown.line.includes(c.number + ": " + c.name + " (" + c.direction), shown.line);
    assert.equal(shown.chosen, described.horizontals.join(","));
  });
});

describe("a mistake shows native rura-spectra's message and offers no file", () => {
  const example = [["synthetic-record.txt", fs.readFileSync(EXAMPLE)]];
  // name; files; the form's values
  const cases = [
    ["a file no format reads", [["notes.txt", Buffer.from("Field notes\nno record here\n")]], {}],
    ["a damping of 1", example, { damping: "1" }],
    ["a damping list with a blank", example, { damping: "0.05,,0.1" }],
    ["an empty period list", example, { periods: "" }],
    ["a period of zero", example, { periods: "0,0.1,1" }],
    ["a RotD percentile over 100", example, { rotd: "50,101" }],
    ["RotD of a single component", ["FIX-H1.AT2"].map(exampleFile), {}],
  ];
  for (const [name, files, form] of cases) {
    test(name, async () => {
      const options = commandOptions(form);
      const stem = files[0][0].slice(0, files[0][0].lastIndexOf(".")) + "-spectra";
      const native = runNative(files, options, [stem + ".json", stem + ".csv"]);
      assert.notEqual(native.status, 0, "the native run stops");
      assert.ok(native.stderr.startsWith("rura-spectra: "), native.stderr);
      assert.deepEqual(native.left, [], "the native run leaves no file");
      const folder = freshFolder();
      for (const [file, bytes] of files) fs.writeFileSync(path.join(folder, file), bytes);
      const shown = await runPage(files.map(([file]) => path.join(folder, file)), form);
      assert.equal(shown.error, native.stderr);
      assert.deepEqual(shown.run.runs.map((r) => [r.kind, r.ended, r.exitStatus]), [["json", "exit", native.status]]);
      assert.equal(shown.status, "Stopped");
      assert.ok(!shown.csvShown && !shown.jsonShown, "no file is offered");
      assert.equal(shown.panels.length, 0);
      assert.equal(shown.measureRows.length, 0);
    });
  }

  test("computing without a file asks for one", async () => {
    await page.goto("about:blank");
    await page.goto(origin + "/index.html#spectra");
    assert.equal(await page.$eval("#spectra-mode", (e) => e.hidden), false);
    await page.focus("#spectra-compute");
    await page.keyboard.press("Enter");
    assert.equal(await page.$eval("#spectra-error", (e) => e.textContent), "Choose a record file.");
    assert.equal(await page.evaluate(() => document.activeElement.id), "spectra-files");
  });
});

describe("the modes", () => {
  test("switch by keyboard as tabs; the program mode is shown first and stays as it was", async () => {
    await page.goto("about:blank");
    await page.goto(origin + "/index.html");
    const visible = () => page.evaluate(() => [
      !document.getElementById("program-mode").hidden, !document.getElementById("spectra-mode").hidden]);
    assert.deepEqual(await visible(), [true, false]);
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "mode-program");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.evaluate(() => document.activeElement.id), "mode-spectra");
    assert.deepEqual(await visible(), [false, true]);
    assert.equal(await page.$eval("#mode-spectra", (e) => e.getAttribute("aria-selected")), "true");
    const order = [];
    for (let i = 0; i < 7; i++) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ["spectra-files", "spectra-damping", "spectra-periods", "spectra-unit",
      "spectra-rotd", "spectra-measures", "spectra-compute"]);
    await page.focus("#mode-spectra");
    await page.keyboard.press("ArrowLeft");
    assert.deepEqual(await visible(), [true, false]);
  });
});
