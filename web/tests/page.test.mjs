// The page in headless Chromium, served from 127.0.0.1, against the native
// programs: the same record and damping must give the same count line, the
// same diagnostic and byte-identical files; the same files for rura-import
// must give its record, its message and then the program's files.
//
//   node --test web/tests/        (after make build and make web)
// RURA_NATIVE_PROGRAM, RURA_NATIVE_IMPORTER and RURA_WEB_PAGE name other
// builds; RURA_WEB_SCREENSHOT a PNG file for a picture of the page with the
// example's results.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { EXAMPLE, IMPORT_EXAMPLES, PAGE_DIR, ROOT, closePage, openPage, scratchFolders } from "./harness.mjs";

const NATIVE = process.env.RURA_NATIVE_PROGRAM || path.join(ROOT, "build/rura-vUv");
const IMPORTER = process.env.RURA_NATIVE_IMPORTER || path.join(ROOT, "build/rura-import");
const { scratch, fresh: freshFolder } = scratchFolders("rura-web-test-");

// The native program in a fresh folder with the record under `recordName`
// and the three console answers on standard input.
function runNative(recordBytes, recordName, damping) {
  const folder = freshFolder();
  fs.writeFileSync(path.join(folder, recordName), recordBytes);
  const run = spawnSync(NATIVE, [], {
    cwd: folder,
    input: recordName + "\n" + damping + "\nspectra.csv\n",
    env: { PATH: process.env.PATH },
  });
  const file = (name) => (fs.existsSync(path.join(folder, name)) ? fs.readFileSync(path.join(folder, name)) : null);
  const countLine = run.stdout.toString().split("\n").find((l) => l.includes("nn and DT=")) || "";
  return {
    countLine: countLine.trim(),
    stderr: run.stderr.toString(),
    status: run.status,
    signal: run.signal,
    velocity: file("Ground-Vel.csv"),
    spectra: file("spectra.csv"),
  };
}

// The native rura-import in a fresh folder on the named files (in this
// order), as the page runs it: --unit and the record name with -o.
function runNativeImport(files, unit, output, windowArgs = []) {
  const folder = freshFolder();
  for (const [name, bytes] of files) fs.writeFileSync(path.join(folder, name), bytes);
  const run = spawnSync(IMPORTER, files.map(([name]) => name).concat(["--unit", unit], windowArgs, ["-o", output]), {
    cwd: folder,
    env: { PATH: process.env.PATH },
  });
  const record = path.join(folder, output);
  return {
    stdout: run.stdout.toString(),
    stderr: run.stderr.toString(),
    status: run.status,
    record: fs.existsSync(record) ? fs.readFileSync(record) : null,
  };
}

let opened;
let origin;
let page;
const requests = [];
const downloads = freshFolder();

before(async () => {
  assert.ok(fs.existsSync(NATIVE), `native program ${NATIVE} (make build)`);
  assert.ok(fs.existsSync(IMPORTER), `native importer ${IMPORTER} (make build)`);
  assert.ok(fs.existsSync(path.join(PAGE_DIR, "rura-vUv.wasm")), `page in ${PAGE_DIR} (make web)`);
  opened = await openPage(scratch, downloads, requests);
  ({ origin, page } = opened);
});

after(async () => {
  await closePage(opened, scratch);
});

// Loads the page afresh, chooses the record (a path, or several), the unit
// if given, types the damping factor, computes and waits for the end of the run.
async function runPage(recordPath, damping, query = "", unit = null) {
  await page.goto(origin + "/index.html" + query);
  const input = await page.$("#record-files");
  await input.uploadFile(...[].concat(recordPath));
  if (unit) await page.select("#unit", unit);
  await page.$eval("#damping", (e) => { e.value = ""; });
  await page.type("#damping", damping);
  await page.click("#compute");
  await page.waitForFunction(() => window.ruraLastRun !== undefined, { timeout: 30000 });
  return page.evaluate(() => ({
    status: document.getElementById("status").textContent,
    error: document.getElementById("error").textContent,
    importMessage: document.getElementById("import-message").textContent,
    recordShown: !document.getElementById("download-record").hidden,
    recordName: document.getElementById("download-record").getAttribute("download"),
    velocityShown: !document.getElementById("download-velocity").hidden,
    spectraShown: !document.getElementById("download-spectra").hidden,
    spectraName: document.getElementById("download-spectra").getAttribute("download"),
    plots: document.querySelectorAll("figure.panel canvas").length,
    run: window.ruraLastRun,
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

describe("the example record", () => {
  test("gives the native program's count line and files byte for byte", async () => {
    const native = runNative(fs.readFileSync(EXAMPLE), "synthetic-record.txt", "0.05");
    assert.equal(native.status, 0, native.stderr);
    const shown = await runPage(EXAMPLE, "0.05");
    assert.equal(shown.error, "");
    assert.equal(shown.status, native.countLine);
    assert.deepEqual([shown.run.ended, shown.run.exitStatus], ["exit", 0]);
    assert.ok(shown.velocityShown && shown.spectraShown);
    assert.equal(shown.spectraName, "synthetic-record-spectra.csv");
    assert.equal(shown.plots, 7, "three velocity panels and four spectra");
    // The period axes run over the program's periods, 0.05 s to 15 s.
    const spans = await page.evaluate(() => Array.from(document.querySelectorAll("#spectra-plots figure.panel"))
      .map((f) => [f.ruraPlot.scales.x.min, f.ruraPlot.scales.x.max]));
    assert.equal(spans.length, 4);
    for (const [low, high] of spans) {
      assert.ok(Math.abs(low - 0.05) < 1e-6 && Math.abs(high - 15) < 1e-6, `${low} to ${high}`);
    }
    assert.ok((await download("download-velocity", "Ground-Vel.csv")).equals(native.velocity));
    assert.ok((await download("download-spectra", "synthetic-record-spectra.csv")).equals(native.spectra));
    if (process.env.RURA_WEB_SCREENSHOT)
      await page.screenshot({ path: process.env.RURA_WEB_SCREENSHOT, fullPage: true });
  });

  test("gives the same files with the scalar sweep", async () => {
    const native = runNative(fs.readFileSync(EXAMPLE), "synthetic-record.txt", "0.02");
    const shown = await runPage(EXAMPLE, "0.02", "?kernel=resp");
    assert.equal(shown.error, "");
    assert.equal(shown.run.kernel, "resp");
    assert.ok((await download("download-spectra", "synthetic-record-spectra.csv")).equals(native.spectra));
  });

  test("no request leaves the page's own server", () => {
    const foreign = requests.filter((u) => !u.startsWith(origin + "/") && !u.startsWith("blob:") &&
      !u.startsWith("data:"));
    assert.deepEqual(foreign, []);
  });
});

describe("the form", () => {
  test("every control is labelled and reached by keyboard in order", async () => {
    await page.goto(origin + "/index.html");
    const unlabelled = await page.evaluate(() =>
      Array.from(document.querySelectorAll("input, button"))
        .filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim())
        .map((e) => e.id));
    assert.deepEqual(unlabelled, []);
    assert.equal(await page.$eval("#damping", (e) => e.value), "0.05");
    assert.equal(await page.$eval("#unit", (e) => e.value), "cm/s2");
    const order = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    // The tab of the mode first, then the form (the window's start and end
    // show only for a window from ... to ...).
    assert.deepEqual(order, ["mode-program", "record-files", "unit", "window", "damping", "compute"]);
  });

  test("computing without a record asks for one", async () => {
    await page.goto(origin + "/index.html");
    await page.focus("#compute");
    await page.keyboard.press("Enter");
    assert.equal(await page.$eval("#error", (e) => e.textContent), "Choose a record file.");
    assert.equal(await page.evaluate(() => document.activeElement.id), "record-files");
  });
});

// 33001 samples: one more than the program holds.
function overCapacity() {
  const lines = [];
  for (let i = 0; i <= 33000; i++) lines.push((i / 100).toFixed(2) + " 1 2 3\n");
  return lines.join("");
}

const HEADER = '"bad records"\n"components: N, E, U"\n"units: gal"\n"x"\n';

describe("a run that stops shows the native program's diagnostic", () => {
  const cases = [
    // name, record file name, record text (null: the example), damping,
    // the diagnostic's first line where the case is about it
    ["a sample that is not a number", "broken.txt", HEADER + "0.00 1 2 3\n0.01 1 2x 3\n", "0.05"],
    ["an empty record", "empty.txt", "", "0.05"],
    ["a header cut short", "short.txt", '"one"\n"two"\n', "0.05"],
    ["a record over the capacity", "long.txt", HEADER + overCapacity(), "0.05"],
    ["a damping factor that is not a number", "synthetic-record.txt", null, "five percent"],
    ["a negative damping factor", "synthetic-record.txt", null, "-0.05"],
    // The plots would be titled "h = 0,05" over the spectra of h = 0.
    ["a damping factor with a decimal comma", "synthetic-record.txt", null, "0,05",
      "damping factor: decimal comma: type 0.05 for 5 %"],
    ["a damping factor of 5 for 5 %", "synthetic-record.txt", null, "5",
      "damping factor: magnitude must be less than 1 (5 % is 0.05)"],
  ];
  for (const [name, fileName, text, damping, firstLine] of cases) {
    test(name, async () => {
      const bytes = text === null ? fs.readFileSync(EXAMPLE) : Buffer.from(text);
      const native = runNative(bytes, fileName, damping);
      assert.notEqual(native.status, 0, "the native run stops");
      const recordPath = path.join(freshFolder(), fileName);
      fs.writeFileSync(recordPath, bytes);
      const shown = await runPage(recordPath, damping);
      assert.equal(shown.error, native.stderr);
      assert.ok(shown.error.length > 0);
      if (firstLine) assert.equal(shown.error.split(/\r?\n/)[0], firstLine);
      assert.deepEqual([shown.run.ended, shown.run.exitStatus], ["exit", native.status]);
      assert.equal(shown.status, native.countLine ? native.countLine + " — stopped" : "Stopped");
      assert.ok(!shown.velocityShown && !shown.spectraShown, "no file is offered");
      assert.equal(shown.plots, 0);
    });
  }
});

// The PEER example: three .AT2 files, one component each, in g.
const PEER_FILES = ["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"];
// [name, bytes] of a file in examples/import.
const exampleFile = (name) => [name, fs.readFileSync(path.join(IMPORT_EXAMPLES, name))];

describe("files for rura-import", () => {
  // name; files as chosen; the order the page takes them in (K-NET's NS,
  // EW, UD as on the command line, other files by name); unit chosen
  // (null: the default); damping factor
  const KNET = "FIX0010001010000";
  const cases = [
    ["three PEER files", ["FIX-UP.AT2", "FIX-H1.AT2", "FIX-H2.AT2"], ["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"],
      null, "0.05"],
    ["three PEER files in g", ["FIX-H2.AT2", "FIX-UP.AT2", "FIX-H1.AT2"], ["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"],
      "g", "0.02"],
    ["three K-NET files", [KNET + ".UD", KNET + ".EW", KNET + ".NS"], [KNET + ".NS", KNET + ".EW", KNET + ".UD"],
      "mm/s2", "0.05"],
    ["one COSMOS V2 file with three channels", ["FIX.V2c"], ["FIX.V2c"], "m/s2", "0.05"],
  ];
  for (const [name, chosen, named, unit, damping] of cases) {
    test(`${name}: the native importer's record, then the program's files`, async () => {
      const recordName = importedName(named[0]);
      const spectraName = importedName(named[0]).replace(/\.txt$/, "-spectra.csv");
      const imported = runNativeImport(named.map(exampleFile), unit || "cm/s2", recordName);
      assert.equal(imported.status, 0, imported.stderr);
      const native = runNative(imported.record, recordName, damping);
      assert.equal(native.status, 0, native.stderr);
      const shown = await runPage(chosen.map((n) => path.join(IMPORT_EXAMPLES, n)), damping, "", unit);
      assert.equal(shown.error, "");
      assert.equal(shown.importMessage, (imported.stdout + imported.stderr).trim());
      assert.equal(shown.status, native.countLine);
      assert.deepEqual([shown.run.stage, shown.run.imported, shown.run.exitStatus], ["program", true, 0]);
      assert.equal(shown.plots, 7);
      assert.ok(shown.recordShown);
      assert.equal(shown.recordName, recordName);
      assert.equal(shown.spectraName, spectraName);
      assert.ok((await download("download-record", recordName)).equals(imported.record));
      assert.ok((await download("download-velocity", "Ground-Vel.csv")).equals(native.velocity));
      assert.ok((await download("download-spectra", spectraName)).equals(native.spectra));
    });
  }

  test("a record rura-import wrote is read as the program's layout", async () => {
    const imported = runNativeImport(PEER_FILES.map(exampleFile), "cm/s2", "peer-record.txt");
    const native = runNative(imported.record, "peer-record.txt", "0.05");
    const recordPath = path.join(freshFolder(), "peer-record.txt");
    fs.writeFileSync(recordPath, imported.record);
    const shown = await runPage(recordPath, "0.05");
    assert.equal(shown.error, "");
    assert.equal(shown.importMessage, "");
    assert.deepEqual([shown.run.imported, shown.run.exitStatus], [false, 0]);
    assert.ok(!shown.recordShown);
    assert.ok((await download("download-spectra", "peer-record-spectra.csv")).equals(native.spectra));
  });

  // A PEER file of 33010 samples, more than the program reads: the page
  // stops with rura-import's message and points at its window control;
  // with "the strongest part" it imports as --window strong does.
  test("a record longer than the program reads: the page offers the window", async () => {
    const values = [];
    for (let i = 0; i < 33010; i++) values.push((0.001 * Math.sin(i / 7) * (i > 15000 && i < 16000 ? 50 : 1)).toExponential(7));
    const rows = [];
    for (let i = 0; i < values.length; i += 5) rows.push(" " + values.slice(i, i + 5).join(" "));
    const long = ["LONG.AT2", Buffer.from("PEER NGA STRONG MOTION DATABASE RECORD\nLong, 01/01/2000, FIX, H1\n" +
      "ACCELERATION TIME HISTORY IN UNITS OF G\nNPTS=  33010, DT=    .0100 SEC\n" + rows.join("\n") + "\n")];
    const folder = freshFolder();
    fs.writeFileSync(path.join(folder, long[0]), long[1]);
    const refused = runNativeImport([long], "cm/s2", "LONG-record.txt");
    assert.equal(refused.status, 1);
    let shown = await runPage(path.join(folder, long[0]), "0.05");
    assert.equal(shown.error, refused.stderr);
    assert.equal(shown.status, "Stopped: the files could not be imported");
    assert.equal(shown.importMessage, "Choose the strongest part, or a window from … to … seconds, under " +
      "“Window of a long record”, and compute again.");
    assert.equal(await page.evaluate(() => document.activeElement.id), "window");

    const strong = runNativeImport([long], "cm/s2", "LONG-record.txt", ["--window", "strong"]);
    assert.equal(strong.status, 0, strong.stderr);
    const native = runNative(strong.record, "LONG-record.txt", "0.05");
    await page.goto(origin + "/index.html");
    await (await page.$("#record-files")).uploadFile(path.join(folder, long[0]));
    await page.select("#window", "strong");
    assert.equal(await page.$eval("#window-range-field", (e) => e.hidden), true);
    await page.click("#compute");
    await page.waitForFunction(() => window.ruraLastRun !== undefined, { timeout: 60000 });
    assert.equal(await page.$eval("#error", (e) => e.textContent), "");
    assert.ok((await download("download-record", "LONG-record.txt")).equals(strong.record));
    assert.ok((await download("download-spectra", "LONG-record-spectra.csv")).equals(native.spectra));

    // From ... to ...: --start and --end.
    const cut = runNativeImport([long], "cm/s2", "LONG-record.txt", ["--start", "100", "--end", "200"]);
    assert.equal(cut.status, 0, cut.stderr);
    await page.goto(origin + "/index.html");
    await (await page.$("#record-files")).uploadFile(path.join(folder, long[0]));
    await page.select("#window", "range");
    assert.equal(await page.$eval("#window-range-field", (e) => e.hidden), false);
    await page.type("#window-start", "100");
    await page.type("#window-end", "200");
    await page.click("#compute");
    await page.waitForFunction(() => window.ruraLastRun !== undefined, { timeout: 60000 });
    assert.ok((await download("download-record", "LONG-record.txt")).equals(cut.record));
    shown = null;
  });

  const BAD_PEER = "PEER NGA STRONG MOTION DATABASE RECORD\nBad, 01/01/2000, FIX, UP\n" +
    "ACCELERATION TIME HISTORY IN UNITS OF G\nNPTS=      4, DT=    .0100 SEC\n  0.001  0.002  x.003  0.004\n";
  // name, files in the order named, unit
  const failures = [
    ["a value that is not a number", [exampleFile("FIX-H1.AT2"), exampleFile("FIX-H2.AT2"), ["FIX-UP.AT2", Buffer.from(BAD_PEER)]]],
    ["one malformed PEER file alone", [["BAD.AT2", Buffer.from(BAD_PEER)]]],
    ["four files", PEER_FILES.map(exampleFile).concat([["FIX-X.AT2", exampleFile("FIX-UP.AT2")[1]]])],
    ["files of different formats", [exampleFile("FIX-H1.AT2"), ["FIX-H2.csv", Buffer.from("0 1\n0.01 2\n")]]],
  ];
  for (const [name, files] of failures) {
    test(`stops with rura-import's message: ${name}`, async () => {
      const native = runNativeImport(files, "cm/s2", importedName(files[0][0]));
      assert.notEqual(native.status, 0, "the native import stops");
      const folder = freshFolder();
      for (const [file, bytes] of files) fs.writeFileSync(path.join(folder, file), bytes);
      const shown = await runPage(files.map(([file]) => path.join(folder, file)), "0.05");
      assert.ok(native.stderr.length > 0);
      assert.equal(shown.error, native.stderr);
      assert.deepEqual([shown.run.stage, shown.run.exitStatus], ["import", native.status]);
      assert.equal(shown.status, "Stopped: the files could not be imported");
      assert.ok(!shown.velocityShown && !shown.spectraShown && !shown.recordShown, "no file is offered");
      assert.equal(shown.plots, 0);
    });
  }
});

function importedName(first) {
  return first.slice(0, first.lastIndexOf(".")) + "-record.txt";
}
